/*
 * Checks how a token enters the board, walks, passes the last field and turns home. A tap on a
 * token changes its record and the occupancy tables in the same frame, while the walk, the sounds
 * and the hand-over follow on the game clock. The tests therefore read the tables right after the
 * move, and run to times measured from the tap to check what is shown and heard.
 */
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
constexpr int none = Core::none;

TEST(MatchTrack, ASixBringsAYardTokenOntoItsStartFieldAndTheSeatThrowsAgainAfterSixTenths) {
  MatchSession match;
  match.Open();
  match.Throw(0, 6);
  const double tap = match.TapToken(0, 2);
  for (int t = 0; t < 4; ++t) {
    EXPECT_FALSE(match.TokenBlinking(0, t)) << "token " << t;
    EXPECT_FALSE(match.TokenTappable(0, t)) << "token " << t;
  }
  Game& game = match.game();
  const TokenProperties& token = game.GetToken(0, 2);
  EXPECT_TRUE(token.IsOnBoard());
  EXPECT_EQ(token.StepIndex(), 2);
  // Entering counts as no step: the token stands on its start field 2 with a travelled count of 0.
  EXPECT_EQ(token.StepCount(), 0);
  EXPECT_EQ(game.Board().OnField(2, 0).ToVector(), std::vector<int>{2});
  EXPECT_EQ(game.Board().Holder(2), 0);
  EXPECT_EQ(match.TriggerTimes(match.Token(0, 2), "moveToBoard"), std::vector<double>{tap});
  EXPECT_EQ(match.SoundsPlayed(tap).front().second, "chip_move");
  EXPECT_TRUE(match.Button(0, 2).movingToBoard) << "the entry animation carries the token";
  EXPECT_EQ(match.Button(0, 2).startPos, game.FieldPositions()[2]);

  match.Run(1.0);
  EXPECT_FALSE(match.Button(0, 2).movingToBoard);
  // Starting at the tap leaves out the blinking before the first throw, so a single entry means
  // the dice were offered again just once.
  const std::vector<double> again = match.BlinkTimes(match.Dice(0), true, tap);
  ASSERT_EQ(again.size(), 1U);
  ExpectAt(again.front(), tap + 0.6, "the same seat throws again");
  EXPECT_EQ(game.CurrentPlayer(), 0);
  match.Run(2.0);
  const Vector2 shown = match.Token(0, 2).Position();
  EXPECT_NEAR(shown.x, game.FieldPositions()[2].x, 0.01);
  EXPECT_NEAR(shown.y, game.FieldPositions()[2].y, 0.01);
}

TEST(MatchTrack, AMoveChangesTheTablesAtOnceAndWalksOneFieldEveryThirtyTwoHundredths) {
  MatchSession match;
  match.Open();
  Game& game = match.game();
  match.PutOnTrack(0, 1, 10, false);
  match.Throw(0, 3);
  const double tap = match.TapToken(0, 1);
  EXPECT_EQ(game.GetToken(0, 1).StepIndex(), 13);
  // PutOnTrack gives a token that has not passed its first six a count of 2, so a 3 makes 5.
  EXPECT_EQ(game.GetToken(0, 1).StepCount(), 5);
  EXPECT_FALSE(game.GetToken(0, 1).DidPassFirst6()) << "five fields are not yet six";
  EXPECT_TRUE(game.Board().OnField(10, 0).Empty());
  EXPECT_EQ(game.Board().Holder(10), -1);
  EXPECT_EQ(game.Board().OnField(13, 0).ToVector(), std::vector<int>{1});
  EXPECT_EQ(game.Board().Holder(13), 0);

  for (int k = 1; k <= 3; ++k) {
    // The field changes fall 0.30, 0.62 and 0.94 s after the tap. The last frame before each must
    // not show the new field yet, which catches a walk that runs early.
    match.RunTo(tap + k * 0.32 - 0.02 - testing::kFrame);
    EXPECT_NE(match.Button(0, 1).stepPos, game.FieldPositions()[static_cast<size_t>(10 + k)]);
    match.RunTo(tap + k * 0.32 - 0.02);
    EXPECT_EQ(match.Button(0, 1).stepPos, game.FieldPositions()[static_cast<size_t>(10 + k)])
        << "field change " << k;
  }
  match.Run(2.0);
  // The 0.01 s skips sounds of the tap's own frame and is less than a frame of 1/60 s, so no later
  // one is lost.
  const auto sounds = match.SoundsPlayed(tap + 0.01);
  ASSERT_EQ(sounds.size(), 3U);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(sounds[static_cast<size_t>(k - 1)].second, "chip_move");
    ExpectAt(sounds[static_cast<size_t>(k - 1)].first, tap + k * 0.32 - 0.02, "move sound");
  }
  const std::vector<double> steps = match.TriggerTimes(match.Token(0, 1), "step");
  ASSERT_EQ(steps.size(), 3U);
  // Hops begin at 0, 0.32 and 0.64 s, so the second and third start 0.02 s after the field change
  // before them.
  for (int k = 0; k < 3; ++k) ExpectAt(steps[static_cast<size_t>(k)], tap + k * 0.32, "hop");
  const std::vector<double> next = match.BlinkTimes(match.Dice(1), true, tap);
  ASSERT_EQ(next.size(), 1U);
  ExpectAt(next.front(), tap + testing::HandOverWait(3), "the next seat's turn");
  EXPECT_EQ(game.CurrentPlayer(), 1);
}

TEST(MatchTrack, TheSixthFieldTravelledLetsATokenTurnHomeLater) {
  const Roster alone{pc, none, none, none};
  MatchSession match(&alone);
  match.Open();
  match.PutOnTrack(0, 0, 20, false);
  // Replaces the record put down above, whose count would be 2, by one with a count of 0; the
  // token's position on the screen stays. From there a 5 falls just short of six and a 1 reaches
  // it.
  match.Arrange(0, 0, rules::TokenState::OnTrack(20, 0, false));
  match.Move(0, 0, 5);
  EXPECT_EQ(match.game().GetToken(0, 0).StepCount(), 5);
  EXPECT_FALSE(match.game().GetToken(0, 0).DidPassFirst6());
  // A 5 hands over after 5 * 0.4 + 0.55 = 2.55 s, so after 3 s the only seat in play can throw
  // again.
  match.Run(3.0);
  match.Move(0, 0, 1);
  EXPECT_EQ(match.game().GetToken(0, 0).StepCount(), 6);
  EXPECT_TRUE(match.game().GetToken(0, 0).DidPassFirst6());
}

struct WrapCase {
  int from;
  int face;
  // The fields entered one by one; the last is where the move ends.
  std::vector<int> walked;
};

TEST(MatchTrack, AMovePastTheLastFieldGoesOnFromFieldZero) {
  for (const WrapCase& c : {WrapCase{50, 4, {51, 0, 1, 2}}, WrapCase{51, 1, {0}}}) {
    MatchSession match;
    match.Open();
    Game& game = match.game();
    // Not having passed its first six keeps the token on the track, although fields 1 and 2 lie in
    // seat 0's home window.
    match.PutOnTrack(0, 0, c.from, false);
    const double tap = match.Move(0, 0, c.face);
    EXPECT_EQ(game.GetToken(0, 0).StepIndex(), c.walked.back()) << "from " << c.from;
    for (size_t k = 0; k < c.walked.size(); ++k) {
      match.RunTo(tap + static_cast<double>(k + 1) * 0.32 - 0.02);
      EXPECT_EQ(match.Button(0, 0).stepPos, game.FieldPositions()[static_cast<size_t>(c.walked[k])])
          << "from " << c.from << ", step " << k + 1;
    }
  }
}

// Seat 0 starts on field 2, so its home entry window is fields 1 to 6: slot k for field 1 + k.
struct HomeTurnCase {
  int from;
  int face;
  bool passedFirst6;
  int slot;   // the home slot reached, or -1 when the token stays on the track
  int field;  // the field reached on the track
};

TEST(MatchTrack, ATokenRoundTheBoardTurnsHomeExactlyWhenItsMoveEndsInItsWindow) {
  // The field where the move would end decides. From 51 a 3 wraps to field 2 and so reaches slot
  // 1, while a 1 ends on field 0 before the window, and 3 + 4 ends on field 7 behind it. The last
  // case would end inside the window on field 3, but the token has not passed its first six and
  // stays on the track.
  for (const HomeTurnCase& c : {HomeTurnCase{51, 1, true, -1, 0}, HomeTurnCase{0, 1, true, 0, -1},
                                HomeTurnCase{51, 3, true, 1, -1}, HomeTurnCase{50, 5, true, 2, -1},
                                HomeTurnCase{0, 4, true, 3, -1}, HomeTurnCase{51, 6, true, 4, -1},
                                HomeTurnCase{0, 6, true, 5, -1}, HomeTurnCase{3, 4, true, -1, 7},
                                HomeTurnCase{0, 3, false, -1, 3}}) {
    MatchSession match;
    match.Open();
    match.PutOnTrack(0, 0, c.from, c.passedFirst6);
    match.Move(0, 0, c.face);
    const TokenProperties& token = match.game().GetToken(0, 0);
    const std::string what = "from " + std::to_string(c.from) + " with " + std::to_string(c.face);
    EXPECT_EQ(token.IsHome(), c.slot >= 0) << what;
    EXPECT_EQ(token.HomeIndex(), c.slot) << what;
    EXPECT_EQ(token.StepIndex(), c.field) << what;
  }
}

}  // namespace
}  // namespace homeward
