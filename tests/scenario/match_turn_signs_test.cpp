// What shows whose turn it is: the lit plate and dice of the seat to play, the marker on every
// token a person may move, the cue when the turn comes to a person, and the line that says a
// throw left nothing to move.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match_session.h"

namespace homeward {
namespace {

using testing::ExpectAt;
using testing::MatchSession;
using testing::Roster;

constexpr int pc = Core::pc;
constexpr int ai = Core::ai;
constexpr int none = Core::none;

GameObject& Plate(MatchSession& match, int seat) {
  return *match.session().Select("Game.seatPlates[" + std::to_string(seat) + "]");
}
// Reads the seat's light from two objects, the plate's animator and the glow, and expects them to
// agree at each call. Used as a condition in RunUntil, it therefore checks the pair in every frame
// polled, including the frame of the switch. A mismatch is reported without stopping the test.
bool Lit(MatchSession& match, int seat) {
  const bool lit = Plate(match, seat).animator()->GetBool("isLit");
  const bool glowing =
      match.session().Select("Game.seatGlows[" + std::to_string(seat) + "]")->ActiveSelf();
  EXPECT_EQ(lit, glowing) << "seat " << seat << ": plate and glow go together";
  return lit;
}
// The seat is counted from 1 in the field's name and the token from 0 in its index: seat 0, token
// 2 is "Game.p1TokenMarkers[2]".
GameObject& Marker(MatchSession& match, int seat, int token) {
  return *match.session().Select("Game.p" + std::to_string(seat + 1) + "TokenMarkers[" +
                                 std::to_string(token) + "]");
}
GameObject& NoMove(MatchSession& match, int seat) {
  return *match.session().Select("Game.noMoveTexts[" + std::to_string(seat) + "]");
}
// Takes the times from the trace, so a cue between two checks is not missed. Muted starts are
// traced too and count here; a test that cares must look at "muted" itself.
std::vector<double> Cues(MatchSession& match, double since = 0.0) {
  std::vector<double> times;
  GameObject& cue = *match.session().Select("Game.turnCue");
  for (const nlohmann::json& line : match.Lines("audioPlay", cue, since)) {
    EXPECT_EQ(line["clip"], "turn_cue");
    times.push_back(line["t"].get<double>());
  }
  return times;
}
// The seats lit, in seat order.
std::vector<int> LitSeats(MatchSession& match) {
  std::vector<int> lit;
  for (int seat = 0; seat < 4; ++seat) {
    if (Lit(match, seat)) lit.push_back(seat);
  }
  return lit;
}

TEST(TurnSigns, OnlyTheSeatToPlayIsLitForItsWholeTurnAndTheNextTakesTheLightOnTheSwitch) {
  const Roster roster{pc, ai, none, pc};
  MatchSession match(&roster);
  match.Open();
  EXPECT_EQ(LitSeats(match), std::vector<int>{0}) << "the first seat, from the start";
  match.Throw(0, 3);
  // With every token in the yard a 3 moves nothing. Throw returns about 0.3 s after the tap and
  // the hand-over comes at 0.5 s, so this looks into the gap between the two.
  EXPECT_EQ(LitSeats(match), std::vector<int>{0}) << "still its turn while the throw is shown";
  // Queued before the computer's turn begins, because it throws without a tap. A 2 frees no token,
  // so the turn goes straight on to the next seat.
  match.QueueDice(2);
  ASSERT_TRUE(match.RunUntil([&] { return !Lit(match, 0); }, 1.0));
  EXPECT_EQ(LitSeats(match), std::vector<int>{1}) << "a computer's turn is lit as well";
  ASSERT_TRUE(match.RunUntil([&] { return Lit(match, 3); }, 3.0));
  EXPECT_EQ(LitSeats(match), std::vector<int>{3}) << "the empty seat is passed over";
  EXPECT_TRUE(match.DiceBlinking(3));
}

TEST(TurnSigns, APersonsMovableTokensCarryTheMarkerUntilOneIsMoved) {
  MatchSession match;
  match.Open();
  // Arranged after Open, since the position is written into the Game that the loaded screen holds,
  // and before the throw, which decides from it what may move.
  match.PutOnTrack(0, 2, 30, false);
  match.Throw(0, 6);
  for (int t = 0; t < 4; ++t) {
    EXPECT_TRUE(Marker(match, 0, t).ActiveSelf()) << "token " << t;
    EXPECT_TRUE(match.TokenBlinking(0, t)) << "token " << t;
  }
  match.TapToken(0, 2);
  for (int t = 0; t < 4; ++t) EXPECT_FALSE(Marker(match, 0, t).ActiveSelf()) << "token " << t;
  // The six gives seat 0 another throw. The move has to end and the dice has to be tappable again
  // before Throw can tap it.
  match.Run(3.5);
  // The other three tokens are still in the yard, which a 4 does not open, so only token 2 may
  // carry the marker.
  match.Throw(0, 4);
  EXPECT_TRUE(Marker(match, 0, 2).ActiveSelf()) << "the only token out";
  for (int t : {0, 1, 3}) EXPECT_FALSE(Marker(match, 0, t).ActiveSelf()) << "token " << t;
}

TEST(TurnSigns, AComputersTokensAreNeverMarked) {
  const Roster roster{pc, ai, none, none};
  MatchSession match(&roster);
  match.Open();
  match.Throw(0, 3);
  match.QueueDice(6);
  // The computer's choice falls about 1.5 s from here: 0.2 s to the hand-over, 0.7 s to its throw,
  // 0.3 s to the face and 0.33 s to the move.
  match.Run(2.5);
  for (int t = 0; t < 4; ++t) {
    // Searches the trace for a marker ever shown; a look at the end alone would miss one that came
    // and went with the move.
    EXPECT_TRUE(match.Lines("show", Marker(match, 1, t)).empty()) << "token " << t;
  }
  // Without this the test would also pass if the computer had never had a token to choose.
  EXPECT_TRUE(match.game().Board().HasTokensOut(1)) << "the computer did move";
}

TEST(TurnSigns, TheCueSoundsWhenTheTurnComesToAPersonsSeatAndNotForAnotherThrowOrAComputer) {
  const Roster roster{pc, ai, pc, none};
  MatchSession match(&roster);
  match.Open();
  ASSERT_EQ(Cues(match).size(), 1U) << "the first seat's turn at the start";
  EXPECT_NEAR(Cues(match).front(), match.StartTime(), 1e-6);

  const double six = match.Throw(0, 6);
  match.TapToken(0, 0);
  ASSERT_TRUE(match.RunUntil([&] { return match.DiceTappable(0); }, 2.0));
  // Counts from the tap of the six, which leaves out the cue of the match's start.
  EXPECT_TRUE(Cues(match, six).empty()) << "another throw of the same seat";

  const double pass = match.Throw(0, 2);
  match.TapToken(0, 0);
  // This face is for the computer in seat 1. It is queued after seat 0's own 2 has been drawn, and
  // with all its tokens in the yard the computer passes the turn on to seat 2.
  match.QueueDice(3);
  ASSERT_TRUE(match.RunUntil([&] { return match.DiceTappable(2); }, 6.0));
  const std::vector<double> cues = Cues(match, pass);
  ASSERT_EQ(cues.size(), 1U) << "none for the computer in between, one for seat 2";
  // This is seat 2's first turn, so the first blink in its trace is the one to compare. Cue and
  // blink must fall in the same frame, hence the tolerance of a microsecond and not of a frame.
  EXPECT_NEAR(cues.front(), match.BlinkTimes(match.Dice(2), true).front(), 1e-6);
}

TEST(TurnSigns, TheCueIsSilentWithTheSoundsOff) {
  for (const bool on : {true, false}) {
    MatchSession match;
    // Written before Open, so that the cue at the very start of the match already follows the
    // setting.
    match.session().Prefs().SetInt("sound", on ? 1 : 0);
    match.Open();
    GameObject& cue = *match.session().Select("Game.turnCue");
    const std::vector<nlohmann::json> plays = match.Lines("audioPlay", cue);
    // A silenced cue is still started and traced, with "muted" set, so both rounds find one line.
    ASSERT_EQ(plays.size(), 1U);
    EXPECT_EQ(plays.front()["muted"], !on);
    ASSERT_TRUE(match.session().Tap("Canvas/PauseButton"));
    match.session().RunFrames(1);
    ASSERT_TRUE(match.session().Tap("Canvas/SoundSwitch"));
    match.session().RunFrames(1);
    // The switch turns the setting over: the round begun with sounds on ends muted, and the one
    // begun with them off ends audible. That is why the expected value is `on` itself.
    EXPECT_EQ(cue.audio()->Muted(), on) << "the pause's switch takes the cue along";
  }
}

TEST(TurnSigns, NoMoveShowsAtTheDiceFromTheThrowUntilTheNextThrowAndTheTurnPassesAsBefore) {
  const Roster roster{pc, pc, none, none};
  MatchSession match(&roster);
  match.Open();
  GameObject& line = NoMove(match, 0);
  EXPECT_FALSE(line.ActiveSelf());
  EXPECT_EQ(line.text()->Text(), "No move");
  const double tap = match.Throw(0, 4);
  const std::vector<nlohmann::json> shown = match.Lines("show", line);
  ASSERT_EQ(shown.size(), 1U);
  ExpectAt(shown.front()["t"].get<double>(), tap + 0.3, "with the face");
  // Together with the 0.3 s inside Throw this reaches about 0.8 s after the tap, past the
  // hand-over at 0.5 s.
  match.Run(0.5);
  const std::vector<double> next = match.BlinkTimes(match.Dice(1), true, tap);
  ASSERT_EQ(next.size(), 1U);
  ExpectAt(next.front(), tap + 0.5, "the hand-over 0.2 s after the face, as ever");
  EXPECT_TRUE(line.ActiveSelf()) << "still there once the turn has passed";
  EXPECT_FALSE(NoMove(match, 1).ActiveSelf());

  const double second = match.Throw(1, 5);
  EXPECT_FALSE(line.ActiveSelf()) << "gone with the next throw";
  EXPECT_TRUE(NoMove(match, 1).ActiveSelf());
  // The line goes in the frame of the tap, not 0.3 s later with the new face.
  ExpectAt(match.Lines("hide", line).front()["t"].get<double>(), second, "the throw's tap");
}

// The winning move of the first seat is followed by the hand-over to the second, a person whose
// dice would blink and whose seat would be lit; behind the winner window nothing asks for a turn.
TEST(TurnSigns, BehindTheWinnerWindowNoSeatIsLitAndNoDiceOrTokenBlinks) {
  const Roster roster{pc, pc, ai, none};
  MatchSession match(&roster);
  match.Open();
  // Slot 5 is the last, so these three have finished. Token 3 goes from slot 1 by a 4 to slot 5
  // and wins the match.
  for (int t = 0; t < 3; ++t) match.PutInHome(0, t, 5);
  match.PutInHome(0, 3, 1);
  match.Move(0, 3, 4);
  // The hand-over still runs after the win and makes seat 1's dice tappable for a while. Waiting
  // for it ensures that the check for lit seats comes after the moment when seat 1 would have been
  // lit.
  ASSERT_TRUE(match.RunUntil([&] { return match.DiceTappable(1); }, 3.0)) << "the hand-over";
  EXPECT_TRUE(LitSeats(match).empty()) << "the match is won: the next seat is not lit";
  GameObject& window = *match.session().Select("GameUI.winnerWindow");
  ASSERT_TRUE(match.RunUntil([&] { return window.ActiveSelf(); }, 6.0));
  EXPECT_TRUE(LitSeats(match).empty());
  for (int seat = 0; seat < 3; ++seat) {
    EXPECT_FALSE(match.DiceBlinking(seat)) << seat;
    EXPECT_FALSE(match.DiceTappable(seat)) << seat;
    for (int t = 0; t < 4; ++t) EXPECT_FALSE(Marker(match, seat, t).ActiveSelf()) << seat << t;
  }
  // A pause over the window and back changes nothing of that.
  match.session().engine().QueueBack();
  match.session().RunFrames(1);
  match.session().engine().QueueBack();
  // The run's first frame takes the second Back, and the remaining time would bring out a blink or
  // light that starts late.
  match.Run(3.0);
  EXPECT_TRUE(LitSeats(match).empty());
  EXPECT_FALSE(match.DiceBlinking(1));
}

TEST(TurnSigns, NoMoveInAnotherLanguage) {
  MatchSession match;
  match.session().Prefs().SetInt("language", 6);
  match.Open();
  // Read before any throw: the text is in place while the line is still waiting to be shown.
  EXPECT_EQ(NoMove(match, 2).text()->Text(), "Нет хода");
}

}  // namespace
}  // namespace homeward
