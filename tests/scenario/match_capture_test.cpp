/*
 * Plays captures on the match screen and compares the rule state, sounds, pictures and dice with
 * times counted from the tap. The capture tests place tokens by hand, make a move through
 * MatchSession, which returns the time of its tap, and run frames before reading the recorded
 * events. The board tables change with the move itself, while the captured token's own record, its
 * picture and the burst of fragments follow later, and several tests work in that gap. The last
 * group covers the burst, in two of its tests by showing it directly without a move.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/particle_setup.h"
#include "match_session.h"

namespace homeward {
namespace {

using testing::ExpectAt;
using testing::kFrame;
using testing::MatchSession;
using testing::Roster;

constexpr int pc = Core::pc;
constexpr int none = Core::none;
// A field that belongs to no seat's start, with plain fields before it.
constexpr int kCaptureField = 35;

std::vector<double> TimesOf(const std::vector<nlohmann::json>& lines) {
  std::vector<double> times;
  for (const nlohmann::json& line : lines) times.push_back(line["t"].get<double>());
  return times;
}

struct CaptureCase {
  int face;
  int captured;  // how many of seat 1's tokens stand on the field
};

class MatchCapture : public ::testing::TestWithParam<CaptureCase> {};

// Puts the captured tokens on field 35 and seat 0's token the thrown number before it: in the case
// with a 3 it starts from 32 and lands on two tokens at once.
TEST_P(MatchCapture, SendsTheHoldersTokensHomeOnTheTimesOfTheThrowAndGivesAnotherThrow) {
  const CaptureCase& c = GetParam();
  MatchSession match;
  match.Open();
  Game& game = match.game();
  for (int t = 0; t < c.captured; ++t) match.PutOnTrack(1, t, kCaptureField, false);
  match.PutOnTrack(0, 0, kCaptureField - c.face, false);
  const double tap = match.Move(0, 0, c.face);

  EXPECT_FALSE(game.DidKick()) << "cleared once the hand-over is chosen";
  // Once Move returns, the board tables hold the mover alone. The captured tokens' own records
  // still say they are on the board until the time of their return, which the wait below relies
  // on.
  EXPECT_TRUE(game.Board().OnField(kCaptureField, 1).Empty());
  EXPECT_EQ(game.Board().OnField(kCaptureField, 0).ToVector(), std::vector<int>{0});
  EXPECT_EQ(game.Board().Holder(kCaptureField), 0);

  // Worked out in single precision and then widened. A 3 gives 3 * 0.33 + 0.2 = 1.19 s after the
  // tap for the vanishing, and 2.69 s for the return.
  const double vanish = tap + static_cast<double>(static_cast<float>(c.face) * 0.33F + 0.2F);
  const double back = vanish + 1.5;
  ASSERT_TRUE(match.RunUntil([&] { return !game.GetToken(1, 0).IsOnBoard(); }, 4.0));
  ExpectAt(match.Now(), back, "the captured records are reset");
  // Only token 0 was waited for, so a second captured token must have been reset by the same
  // moment.
  for (int t = 0; t < c.captured; ++t) {
    const TokenProperties& token = game.GetToken(1, t);
    EXPECT_FALSE(token.IsOnBoard()) << "token " << t;
    EXPECT_EQ(token.StepIndex(), Game::pStart[1]) << "token " << t;
    EXPECT_EQ(token.StepCount(), 0) << "token " << t;
  }
  match.Run(3.0);

  std::vector<double> kicks;
  for (const auto& [time, clip] : match.SoundsPlayed(tap)) {
    if (clip == "kick") kicks.push_back(time);
  }
  // One sound and one burst for the capture, even where two tokens are sent home.
  ASSERT_EQ(kicks.size(), 1U);
  ExpectAt(kicks.front(), vanish, "capture sound");
  GameObject& pieces = *match.session().Select("Game.pieces");
  const auto shown = TimesOf(match.Lines("show", pieces));
  const auto hidden = TimesOf(match.Lines("hide", pieces));
  ASSERT_EQ(shown.size(), 1U);
  ASSERT_EQ(hidden.size(), 1U);
  ExpectAt(shown.front(), vanish, "burst shown");
  ExpectAt(hidden.front(), vanish + 2.0, "burst hidden");
  EXPECT_EQ(pieces.Position(), game.FieldPositions()[kCaptureField]);
  const std::vector<double> shatter = match.TriggerTimes(pieces, "shatter");
  ASSERT_EQ(shatter.size(), 1U);
  ExpectAt(shatter.front(), vanish + 0.03, "the burst flies apart");
  EXPECT_EQ(pieces.Child(0)->image()->Sprite(), "fragment_green_0") << "seat 1's colour";

  for (int t = 0; t < c.captured; ++t) {
    GameObject& token = match.Token(1, t);
    const auto pictures = match.Lines("picture", token);
    ASSERT_EQ(pictures.size(), 2U) << "token " << t;
    EXPECT_FALSE(pictures[0]["on"].get<bool>());
    ExpectAt(pictures[0]["t"].get<double>(), vanish, "token vanishes");
    EXPECT_TRUE(pictures[1]["on"].get<bool>());
    ExpectAt(pictures[1]["t"].get<double>(), back, "token shown in its yard");
    const std::vector<double> respawn = match.TriggerTimes(token, "respawn");
    ASSERT_EQ(respawn.size(), 1U);
    ExpectAt(respawn.front(), back, "respawn");
    EXPECT_EQ(token.Position(), game.GetToken(1, t).SpawnPosition()) << "token " << t;
  }

  const std::vector<double> again = match.BlinkTimes(match.Dice(0), true, tap);
  ASSERT_FALSE(again.empty());
  // A six has its own wait of 2.95 s; with the other faces the throw earned by the capture comes
  // after the usual hand-over wait.
  ExpectAt(again.front(), tap + (c.face == 6 ? 2.95 : testing::HandOverWait(c.face)),
           "another throw");
  EXPECT_TRUE(match.BlinkTimes(match.Dice(1), true).empty());
}

INSTANTIATE_TEST_SUITE_P(Throws, MatchCapture,
                         ::testing::Values(CaptureCase{1, 1}, CaptureCase{2, 1}, CaptureCase{3, 2},
                                           CaptureCase{4, 1}, CaptureCase{5, 1}, CaptureCase{6, 1}),
                         [](const ::testing::TestParamInfo<CaptureCase>& info) {
                           return "Face" + std::to_string(info.param.face);
                         });

// A six that also captures earns one more throw, not two: the token goes from 29 to 35, then by 2
// to 37, and after that seat 1's dice blinks.
TEST(MatchCaptureTurns, AfterACaptureWithASixTheNextMoveWithoutOnePassesTheTurn) {
  MatchSession match;
  match.Open();
  match.PutOnTrack(1, 0, kCaptureField, false);
  match.PutOnTrack(0, 0, kCaptureField - 6, false);
  match.Move(0, 0, 6);
  match.RunUntil([&] { return match.DiceTappable(0); }, 3.0);
  const double second = match.Move(0, 0, 2);
  match.Run(2.0);
  const std::vector<double> next = match.BlinkTimes(match.Dice(1), true, second);
  ASSERT_EQ(next.size(), 1U);
  ExpectAt(next.front(), second + testing::HandOverWait(2), "the turn passes");
}

struct SafeCase {
  std::string name;
  int from;
  int face;
  int seat;  // whose token stands on the target
};

// The first four cases land on the start fields 2, 15, 28 and 41, where two seats may stand
// together whoever the field belongs to. The last lands on the plain field 35, where seat 0's own
// token stands.
TEST(MatchCaptureTurns, NothingIsCapturedOnAStartFieldOrFromTheMoversOwnSeat) {
  for (const SafeCase& c :
       {SafeCase{"own start field", 51, 3, 1}, SafeCase{"seat 1's start field", 12, 3, 1},
        SafeCase{"seat 2's start field", 25, 3, 1}, SafeCase{"seat 3's start field", 38, 3, 1},
        SafeCase{"own token", 32, 3, 0}}) {
    MatchSession match;
    match.Open();
    Game& game = match.game();
    // Wraps round the 52 track fields: 51 + 3 = 54 gives field 2.
    const int target = (c.from + c.face) % 52;
    match.PutOnTrack(c.seat, 1, target, false);
    match.PutOnTrack(0, 0, c.from, false);
    const double tap = match.Move(0, 0, c.face);
    match.Run(3.0);
    // With seat 0 the mover joins its own token, so two are counted; otherwise seat 1's token must
    // still be there.
    EXPECT_EQ(game.Board().OnField(target, c.seat).Size(), c.seat == 0 ? 2U : 1U) << c.name;
    EXPECT_TRUE(game.GetToken(c.seat, 1).IsOnBoard()) << c.name;
    for (const auto& [time, clip] : match.SoundsPlayed(tap)) EXPECT_NE(clip, "kick") << c.name;
    const std::vector<double> next = match.BlinkTimes(match.Dice(1), true, tap);
    ASSERT_EQ(next.size(), 1U) << c.name << ": no capture, so the turn passes";
    ExpectAt(next.front(), tap + testing::HandOverWait(c.face), c.name);
  }
}

// The mover goes from 32 to 35 over tokens on 33 and 34; a capture looks at the landing field
// alone.
TEST(MatchCaptureTurns, TokensOnTheFieldsPassedOverStayWhereTheyAre) {
  MatchSession match;
  match.Open();
  match.PutOnTrack(1, 0, kCaptureField - 2, false);
  match.PutOnTrack(1, 1, kCaptureField - 1, false);
  match.PutOnTrack(0, 0, kCaptureField - 3, false);
  const double tap = match.Move(0, 0, 3);
  match.Run(4.0);
  Game& game = match.game();
  EXPECT_EQ(game.Board().OnField(kCaptureField - 2, 1).ToVector(), std::vector<int>{0});
  EXPECT_EQ(game.Board().OnField(kCaptureField - 1, 1).ToVector(), std::vector<int>{1});
  for (const auto& [time, clip] : match.SoundsPlayed(tap)) EXPECT_NE(clip, "kick");
}

TEST(MatchCaptureTurns, ATokenCapturedBeforeItsGlideCameToRestStaysInItsYard) {
  MatchSession match;
  match.Open();
  Game& game = match.game();
  match.PutOnTrack(1, 0, kCaptureField, false);
  GameObject& captured = match.Token(1, 0);
  const Vector2 field = game.FieldPositions()[kCaptureField];
  // Sets the token 40 units short of its field and starts it gliding there; the capturing move
  // follows without the glide being run to its end.
  captured.SetPosition({field.x - 40.0F, field.y});
  match.Button(1, 0).StartOneStep(field);
  match.PutOnTrack(0, 0, kCaptureField - 1, false);
  match.Move(0, 0, 1);
  ASSERT_TRUE(match.RunUntil([&] { return !game.GetToken(1, 0).IsOnBoard(); }, 3.0));
  // A glide still running after the reset would carry the token away from its yard; these two
  // seconds give it time to show.
  match.Run(2.0);
  EXPECT_EQ(captured.Position(), game.GetToken(1, 0).SpawnPosition());
}

// Seat 0 captures seat 1's token with a one and is left with nothing to move on its next
// throw: its track token would enter an occupied home slot and each home token would too, or
// pass the finish. The turn passes to seat 1 while the captured token is still on its way back
// to its yard. Returns the time of the capture.
double CaptureAndPassWithNothingToMove(MatchSession& match) {
  // The places are chosen for the throw of 2 after the capture. The token on 51 would go over
  // field 0 into slot 0, held by token 1; slot 0 leads to slot 2 and slot 2 to slot 4, both held;
  // slot 4 would lead to 6, past the finish at 5.
  match.PutOnTrack(0, 0, 50, true);
  match.PutInHome(0, 1, 0);
  match.PutInHome(0, 2, 2);
  match.PutInHome(0, 3, 4);
  match.PutOnTrack(1, 0, 51, false);
  const double capture = match.Move(0, 0, 1);
  match.RunUntil([&] { return match.DiceTappable(0); }, 1.0);
  match.Throw(0, 2);
  match.RunUntil([&] { return match.DiceTappable(1); }, 1.0);
  return capture;
}

// Seat 1 then throws a six at once: under the match's own timings its face shows before the
// captured token is back, and the token the rules alone would let it bring in stays where it is.
TEST(MatchCaptureTurns, ATokenOnItsWayBackToItsYardCannotBeMovedBeforeItArrives) {
  const Roster two{pc, pc, none, none};
  MatchSession match(&two);
  match.Open();
  const double capture = CaptureAndPassWithNothingToMove(match);
  match.Throw(1, 6);
  // 2.03 s is the return time for a capture with a one: 0.33 + 0.2 + 1.5. The assertion makes sure
  // that the throw fell before it, since the checks below would mean nothing afterwards.
  ASSERT_LT(match.Now(), capture + 2.03) << "the throw comes while the capture is under way";
  EXPECT_FALSE(match.TokenTappable(1, 0));
  for (int t = 1; t < 4; ++t) EXPECT_TRUE(match.TokenTappable(1, t)) << "token " << t;
  EXPECT_TRUE(match.game().Board().LegalMoves(1, 6).Contains(0))
      << "the position alone has it in its yard";
  // This set separates the two answers: LegalMoves goes by the position, while a token listed here
  // cannot be tapped yet.
  EXPECT_TRUE(match.game().Turn().returning[1].Contains(0));
}

TEST(MatchCaptureTurns, ASixThrownOnceTheCapturedTokenIsBackMayBringItIn) {
  const Roster two{pc, pc, none, none};
  MatchSession match(&two);
  match.Open();
  const double capture = CaptureAndPassWithNothingToMove(match);
  // One frame past the return, so that the frame which resets the token has run.
  match.RunTo(capture + 2.03 + kFrame);
  match.Throw(1, 6);
  for (int t = 0; t < 4; ++t) EXPECT_TRUE(match.TokenTappable(1, t)) << "token " << t;
  EXPECT_TRUE(match.game().Turn().returning[1].Empty());
}

TEST(MatchBurst, TakesTheCapturedSeatsColourEachTimeItIsShownAndFliesApartALittleLater) {
  for (const auto& [seat, colour] : std::vector<std::pair<int, std::string>>{
           {0, "yellow"}, {1, "green"}, {2, "red"}, {3, "blue"}, {7, "blue"}}) {
    MatchSession match;
    match.Open();
    GameObject& pieces = *match.session().Select("Game.pieces");
    // The seat is set before the burst is shown, since the colour is taken on showing. Seat 7,
    // beyond the four seats, gets blue like seat 3.
    pieces.GetBehaviour<ParticleSetup>()->SetPlayerIndex(seat);
    pieces.SetActive(true);
    const double shown = match.Now();
    match.Run(0.2);
    for (int k = 0; k < pieces.ChildCount(); ++k) {
      EXPECT_EQ(pieces.Child(k)->image()->Sprite(), "fragment_" + colour + "_" + std::to_string(k))
          << "seat " << seat;
    }
    const std::vector<double> shatter = match.TriggerTimes(pieces, "shatter");
    ASSERT_EQ(shatter.size(), 1U);
    ExpectAt(shatter.front(), shown + 0.03, "shatter");
  }
}

// The burst's clip fades it and holds it faded; the second capture of a match shows it again and
// it must be seen from then on, not only once its next flight begins.
TEST(MatchBurst, ASecondCaptureShowsTheFragmentsFromTheMomentTheBurstAppears) {
  MatchSession match;
  match.Open();
  GameObject& pieces = *match.session().Select("Game.pieces");
  const Animator& burst = *pieces.animator();
  for (int capture = 0; capture < 2; ++capture) {
    // The capturer leaves the field before the holder is put back on it.
    match.PutOnTrack(0, 0, kCaptureField - 2, false);
    match.PutOnTrack(1, 0, kCaptureField, false);
    // From 33 to 35, a capture without a six, so the second round starts on the throw that the
    // first capture earned.
    match.Move(0, 0, 2);
    ASSERT_TRUE(match.RunUntil([&] { return pieces.ActiveSelf(); }, 2.0)) << "capture " << capture;
    EXPECT_EQ(burst.Alpha(), 1.0F) << "capture " << capture << ": seen before it flies apart";
    match.Run(0.1);
    EXPECT_EQ(match.TriggerTimes(pieces, "shatter").size(), static_cast<size_t>(capture + 1));
    ASSERT_TRUE(match.RunUntil([&] { return !pieces.ActiveSelf(); }, 3.0));
    EXPECT_EQ(burst.Alpha(), 0.0F) << "hidden faded";
    ASSERT_TRUE(match.RunUntil([&] { return match.DiceTappable(0); }, 3.0));
  }
}

TEST(MatchBurst, ShowingItAgainWhileItIsShownChangesNothing) {
  MatchSession match;
  match.Open();
  GameObject& pieces = *match.session().Select("Game.pieces");
  pieces.GetBehaviour<ParticleSetup>()->SetPlayerIndex(2);
  pieces.SetActive(true);
  match.Run(0.2);
  // A shatter from here on would betray a second showing: it comes 0.03 s after one, well inside
  // the 0.2 s run below.
  const double again = match.Now();
  pieces.GetBehaviour<ParticleSetup>()->SetPlayerIndex(0);
  pieces.SetActive(true);
  match.Run(0.2);
  EXPECT_EQ(pieces.Child(0)->image()->Sprite(), "fragment_red_0") << "the first capture's colour";
  EXPECT_TRUE(match.TriggerTimes(pieces, "shatter", again).empty());
}

}  // namespace
}  // namespace homeward
