/*
 * Plays scripted throws on the headless match screen and checks how a turn runs from the dice to
 * the next seat. A tap starts four dice frames, the face follows at 0.3 s, and then the movable
 * tokens are offered or, after a throw of 1 to 5 that moves nothing, the turn passes at 0.5 s; a
 * computer's seat throws and chooses by itself. Faces must be queued before the throw that draws
 * them, and positions arranged between Open and that throw. Times are read from the trace and
 * measured from the tap, with less than a frame of lateness allowed.
 */
#include <gtest/gtest.h>

#include <set>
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

// The dice shows its four animation frames 0.075 s apart and then the face.
void ExpectThrowShown(const MatchSession& match, int seat, double tapTime, int face) {
  // Takes every sprite from `tapTime` on, so it must be called before the same dice is thrown
  // again: a second throw would add to the five.
  const auto shown = match.Sprites(match.Dice(seat), tapTime);
  ASSERT_EQ(shown.size(), 5U) << "seat " << seat;
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(shown[static_cast<size_t>(k)].second, "dice_roll_" + std::to_string(k + 1));
    // The first frame comes with the tap itself, the others at 0.075, 0.15 and 0.225 s, which
    // leaves the last one 0.075 s before the face.
    ExpectAt(shown[static_cast<size_t>(k)].first, tapTime + 0.075 * k,
             "frame " + std::to_string(k));
  }
  EXPECT_EQ(shown[4].second, "dice_" + std::to_string(face));
  ExpectAt(shown[4].first, tapTime + 0.3, "the face");
}

TEST(MatchTurns, APersonsThrowWithEveryTokenInTheYardPassesTheTurnAfterTheResult) {
  MatchSession match;
  match.Open();
  match.QueueDice(3);
  // TapDice runs only the frame of the tap, so the next checks see the dice locked while it is
  // still rolling; Throw would already have run on to the face.
  const double tap = match.TapDice(0);
  EXPECT_FALSE(match.DiceTappable(0)) << "a second tap cannot start a second throw";
  EXPECT_FALSE(match.DiceBlinking(0));
  GameObject& sound = *match.session().Select("Sound");
  ASSERT_EQ(match.Lines("audioPlay", sound).size(), 1U);
  EXPECT_EQ(match.Lines("audioPlay", sound).front()["clip"], "dice_roll");

  match.Run(1.0);
  ExpectThrowShown(match, 0, tap, 3);
  const std::vector<double> nextOn = match.BlinkTimes(match.Dice(1), true);
  ASSERT_EQ(nextOn.size(), 1U);
  // The face stands at 0.3 s and the hand-over follows 0.2 s later.
  ExpectAt(nextOn.front(), tap + 0.5, "seat 1's dice starts blinking");
  EXPECT_TRUE(match.DiceTappable(1));
  const nlohmann::json dump = match.Dump();
  EXPECT_EQ(dump["currentPlayer"], 1);
  EXPECT_EQ(dump["diceNumber"], 3);
  for (int t = 0; t < 4; ++t) EXPECT_FALSE(match.TokenBlinking(0, t));
}

TEST(MatchTurns, ASixWithEveryTokenInTheYardMarksAllFourAndWaitsForAChoice) {
  MatchSession match;
  match.Open();
  match.QueueDice(6);
  const double tap = match.TapDice(0);
  // Far beyond the 0.5 s at which a throw without a move hands over, so a turn that wrongly passed
  // would show below.
  match.Run(3.0);
  for (int t = 0; t < 4; ++t) {
    const std::vector<double> on = match.BlinkTimes(match.Token(0, t), true);
    ASSERT_EQ(on.size(), 1U) << "token " << t;
    ExpectAt(on.front(), tap + 0.3, "token " + std::to_string(t) + " marked");
    EXPECT_TRUE(match.TokenTappable(0, t));
  }
  for (int seat = 0; seat < 4; ++seat) {
    for (int t = 0; t < 4; ++t) {
      // The tokens on offer are drawn at order 2, above the order 1 of all the others.
      EXPECT_EQ(match.Token(seat, t).canvas()->SortingOrder(), seat == 0 ? 2 : 1)
          << "seat " << seat << " token " << t;
    }
    if (seat != 0) {
      EXPECT_FALSE(match.DiceTappable(seat)) << "no hand-over before the move";
    }
  }
  EXPECT_EQ(match.Dump()["currentPlayer"], 0);
}

TEST(MatchTurns, ASixThatMovesNothingGivesTheSameSeatAnotherThrow) {
  MatchSession match;
  match.Open();
  // No token can use the six: from slots 1 and 3 it would lead to 7 and 9, past the last slot 5,
  // and the other two have finished. None is left in the yard to come out.
  match.PutInHome(0, 0, 1);
  match.PutInHome(0, 1, 3);
  match.PutInHome(0, 2, 5);
  match.PutInHome(0, 3, 5);
  match.QueueDice(6);
  const double tap = match.TapDice(0);
  match.Run(2.0);
  const std::vector<double> on = match.BlinkTimes(match.Dice(0), true, tap);
  ASSERT_EQ(on.size(), 1U);
  // The waits add up to 1.1 s after the tap, later than the 0.5 s of a hand-over to another seat.
  // Counting from the tap leaves out the blink of the opening turn.
  ExpectAt(on.front(), tap + 0.2 + 0.3 + 0.6, "the same seat's dice blinks again");
  EXPECT_TRUE(match.DiceTappable(0));
  for (int seat = 1; seat < 4; ++seat)
    EXPECT_TRUE(match.BlinkTimes(match.Dice(seat), true).empty());
  for (int t = 0; t < 4; ++t) EXPECT_TRUE(match.BlinkTimes(match.Token(0, t), true).empty());
  EXPECT_EQ(match.Dump()["currentPlayer"], 0);
}

// Where seat 0's tokens stand before the throw; the others wait in the yard.
struct Placement {
  int token;
  int field = -1;  // a track field, or -1
  int slot = -1;   // a home slot, or -1
  // Matters on the track only, where it also picks the 40 or 2 that PutOnTrack writes into the
  // record; a home slot ignores it.
  bool passedFirst6 = true;
};

// One position, one throw and the tokens that may then move. Tokens without a placement stay in
// the yard, and an empty `movable` means that the turn is expected to pass. The name becomes part
// of the test's name, so it must be unique and hold only letters, digits and underscores. For
// example, with tokens 0 and 1 in slots 3 and 4, a 1 leaves token 0 blocked by token 1, while
// token 1 may go on to slot 5.
struct MovableCase {
  std::string name;
  std::vector<Placement> placements;
  int face;
  std::set<int> movable;
};

class MatchMovableTokens : public ::testing::TestWithParam<MovableCase> {};

// Checks the offer in three ways for each token: blinking, tappable and drawn on top. On a six a
// track token is offered even if its home slot is taken: from field 51 it would reach slot 4,
// where token 1 stands, and still counts as movable along with the two in the yard.
TEST_P(MatchMovableTokens, ExactlyTheMovableTokensAreMarked) {
  const MovableCase& c = GetParam();
  MatchSession match;
  match.Open();
  for (const Placement& p : c.placements) {
    // A home slot takes precedence; the field is used only when no slot is given.
    if (p.slot >= 0) {
      match.PutInHome(0, p.token, p.slot);
    } else {
      match.PutOnTrack(0, p.token, p.field, p.passedFirst6);
    }
  }
  match.QueueDice(c.face);
  const double tap = match.TapDice(0);
  match.Run(1.0);
  for (int t = 0; t < 4; ++t) {
    const bool movable = c.movable.contains(t);
    EXPECT_EQ(match.TokenBlinking(0, t), movable) << "token " << t;
    EXPECT_EQ(match.TokenTappable(0, t), movable) << "token " << t;
    EXPECT_EQ(match.Token(0, t).canvas()->SortingOrder(), movable ? 2 : 1) << "token " << t;
  }
  // With a choice open the game waits for the person, so seat 1 must not have begun to blink
  // within the second. With none, the turn must have passed on time.
  const std::vector<double> handOver = match.BlinkTimes(match.Dice(1), true, tap);
  if (c.movable.empty()) {
    ASSERT_EQ(handOver.size(), 1U) << "nothing can move: the next seat's turn";
    ExpectAt(handOver.front(), tap + 0.5, "hand-over without a move");
  } else {
    EXPECT_TRUE(handOver.empty());
  }
}

// Seat 0 starts on field 2; its home entry window is fields 1 to 6, slot k standing for field
// 1 + k, so a token on field 51 reaches field 5 (slot 4) with a six and field 4 (slot 3) with 5.
INSTANTIATE_TEST_SUITE_P(
    Positions, MatchMovableTokens,
    ::testing::Values(
        MovableCase{"YardOnlyAndNoSix", {}, 4, {}},
        MovableCase{"TrackTokenMovesAnyFace", {{0, 30}}, 2, {0}},
        MovableCase{"HomeTokenThatWouldPassTheFinish", {{0, -1, 3}}, 3, {}},
        MovableCase{"HomeTokenOntoAnOccupiedFinish", {{0, -1, 3}, {1, -1, 5}}, 2, {0}},
        MovableCase{"HomeTokenOntoAnOccupiedSlot", {{0, -1, 3}, {1, -1, 4}}, 1, {1}},
        MovableCase{"TrackTokenIntoAnOccupiedSlot", {{0, 51}, {1, -1, 3}}, 5, {}},
        MovableCase{"TrackTokenIntoAFreeSlot", {{0, 51}}, 5, {0}},
        MovableCase{
            "TrackTokenNotYetRoundPassesItsWindow", {{0, 0, -1, false}, {1, -1, 3}}, 4, {0}},
        MovableCase{
            "SixIgnoresTheSlotFilterAndLeavesHomeTokens", {{0, 51}, {1, -1, 4}}, 6, {0, 2, 3}},
        MovableCase{"SixWithFinishedAndHomeTokensOnly", {{0, -1, 5}, {1, -1, 0}}, 6, {2, 3}}),
    [](const ::testing::TestParamInfo<MovableCase>& info) { return info.param.name; });

TEST(MatchTurns, AThrowReplacesOnlyTheThrowersDiceDigit) {
  const Roster roster{none, none, pc, none};
  // The opening faces become the digits of `diceSave` in seat order. Seat 2 owns the third digit,
  // so its 5 turns 1234 into 1254.
  MatchSession match(&roster, {1, 2, 3, 4});
  match.Open();
  ASSERT_EQ(match.game().DiceSave(), 1234);
  match.QueueDice(5);
  const double tap = match.TapDice(2);
  match.Run(1.0);
  EXPECT_EQ(match.Dump()["diceSave"], 1254);
  const std::vector<double> again = match.BlinkTimes(match.Dice(2), true, tap);
  ASSERT_EQ(again.size(), 1U) << "the only seat in play gets the turn back";
  ExpectAt(again.front(), tap + 0.5, "the seat's next turn");
}

TEST(MatchTurns, TheTurnGoesRoundEmptySeatsAndTheComputerThrowsByItself) {
  const Roster roster{pc, none, ai, none};
  MatchSession match(&roster);
  match.Open();
  // The faces are drawn in the order queued: the 2 for seat 0's tap, the 4 for the computer in
  // seat 2. Neither frees a token, so both turns pass without a move.
  match.QueueDice(2);
  match.QueueDice(4);
  const double tap = match.TapDice(0);
  GameObject& sound = *match.session().Select("Sound");
  match.Run(3.0);

  const auto plays = match.Lines("audioPlay", sound, tap);
  ASSERT_EQ(plays.size(), 2U);
  // The first sound is that of seat 0's tap. The second marks the computer's throw, which has no
  // tap to take a time from.
  const double computerThrow = plays[1]["t"].get<double>();
  ExpectAt(computerThrow, tap + 0.5 + 0.7, "seat 2 throws 0.7 s after its turn begins");
  ExpectThrowShown(match, 2, computerThrow, 4);
  const std::vector<double> back = match.BlinkTimes(match.Dice(0), true, tap);
  ASSERT_EQ(back.size(), 1U);
  // About 1.7 s after the first tap. From then on seat 0 waits for a person, so the rest of the 3
  // s adds no further throw.
  ExpectAt(back.front(), computerThrow + 0.5, "seat 0's turn after seat 2's");
  EXPECT_TRUE(match.BlinkTimes(match.Dice(2), true).empty());
  EXPECT_TRUE(match.Lines("tappable", match.Dice(2)).empty())
      << "a computer's dice is never tapped";
  for (int seat : {1, 3}) {
    EXPECT_TRUE(match.Sprites(match.Dice(seat)).empty()) << "seat " << seat << " never plays";
  }
  EXPECT_EQ(match.Dump()["currentPlayer"], 0);
}

TEST(MatchTurns, TheComputerLiftsItsMovableTokensWithoutMarkingThemAndChoosesLater) {
  const Roster roster{pc, ai, none, none};
  MatchSession match(&roster);
  match.Open();
  match.QueueDice(1);
  match.QueueDice(6);
  const double tap = match.TapDice(0);
  // Hand-over at 0.5 s, the computer's throw 0.7 s later and its face after another 0.3 s: 1.5 s
  // after the tap.
  const double result = tap + 0.5 + 0.7 + 0.3;
  // Stops 0.1 s after the face, while the choice due at 0.33 s is still to come, so the lifted
  // tokens can be seen before one moves.
  match.Run(result - match.Now() + 0.1);
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(match.Token(1, t).canvas()->SortingOrder(), 2) << "token " << t;
    EXPECT_TRUE(match.BlinkTimes(match.Token(1, t), true).empty()) << "token " << t;
    EXPECT_FALSE(match.TokenTappable(1, t)) << "token " << t;
  }
  EXPECT_EQ(match.session().engine().Sequences().Waiting(), 1U)
      << "the computer's choice is pending";
  match.Run(0.5);
  std::vector<double> entries;
  // Which token the computer picks is left open, so the entries of all four are gathered and
  // exactly one is expected.
  for (int t = 0; t < 4; ++t) {
    for (const nlohmann::json& line : match.Lines("animTrigger", match.Token(1, t))) {
      if (line["trigger"] == "moveToBoard") entries.push_back(line["t"].get<double>());
    }
  }
  ASSERT_EQ(entries.size(), 1U) << "the computer moves one token";
  ExpectAt(entries.front(), result + 0.33, "the computer's choice");
}

TEST(MatchTurns, AfterTheMatchIsWonAThrowOnlyStopsTheDiceAndIsNotHeard) {
  MatchSession match;
  match.Open();
  // Ends the match directly, without playing a winning move, and before the tap, so that the throw
  // meets a match already won.
  match.game().FinishGame(1, 100.0F);
  const double tap = match.TapDice(0);
  match.Run(3.0);
  GameObject& sound = *match.session().Select("Sound");
  EXPECT_TRUE(match.Lines("audioPlay", sound, tap).empty());
  EXPECT_FALSE(match.DiceBlinking(0));
  EXPECT_FALSE(match.DiceTappable(0));
  // Looks at the whole trace, as this dice has not been thrown before.
  EXPECT_TRUE(match.Sprites(match.Dice(0)).empty()) << "no frames and no face";
  for (int seat = 1; seat < 4; ++seat) {
    EXPECT_TRUE(match.Lines("tappable", match.Dice(seat), tap).empty()) << "no hand-over";
  }
}

// Every strength keeps the computer's timing: it throws 0.7 s after its turn begins and moves
// 0.33 s after the result; only the choice differs.
TEST(MatchTurns, TheComputerPlaysAtTheStoredStrengthOnTheSameTimes) {
  // -1 stands for no stored value and 9 for one out of range; both must give level 0, as a stored
  // 0 does.
  for (const int stored : {-1, 0, 1, 2, 9}) {
    const Roster roster{pc, ai, none, none};
    MatchSession match(&roster);
    // Stored before Open, because the levels are checked as soon as the match has started.
    if (stored >= 0) match.session().Prefs().SetInt("computerLevel", stored);
    match.Open();
    const int level = stored == 1 || stored == 2 ? stored : 0;
    EXPECT_EQ(match.game().ComputerLevels()[1], level) << "stored " << stored;
    match.QueueDice(1);
    // A six with all tokens in the yard makes any choice an entry to the board, so the same
    // trigger gives the time of the move at every strength.
    match.QueueDice(6);
    const double tap = match.TapDice(0);
    const double result = tap + 0.5 + 0.7 + 0.3;
    // Runs to 0.5 s after the face, past the choice at 0.33 s.
    match.Run(result - match.Now() + 0.5);
    std::vector<double> entries;
    for (int t = 0; t < 4; ++t) {
      for (const nlohmann::json& line : match.Lines("animTrigger", match.Token(1, t))) {
        if (line["trigger"] == "moveToBoard") entries.push_back(line["t"].get<double>());
      }
    }
    ASSERT_EQ(entries.size(), 1U) << "stored " << stored;
    ExpectAt(entries.front(), result + 0.33, "the choice at strength " + std::to_string(level));
  }
}

}  // namespace
}  // namespace homeward
