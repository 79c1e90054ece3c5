/*
 * Drives the turn state through throws and moves and checks who acts next, in which phase and with
 * which tokens. The calls share one TurnState and change it in place: a throw sets the dice and
 * the movable tokens and either hands the turn on or waits for a move, and the move then plays the
 * position and names the next seat. Two tables run the throw and move rules case by case; single
 * tests cover refusals, the won match and captured tokens still on their way back. The last test
 * compares screen timings to show when such a token can matter.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rules/turn_step.h"
#include "rules/turn_times.h"
#include "support/placed_tokens.h"

namespace homeward::rules {
namespace {

using testing::Placed;

// Seat 0 starts on field 2 (its window is fields 1 to 6, slot k standing for field 1 + k),
// seat 1 on field 15.
TokenState Track(int field, bool round = true) {
  return TokenState::OnTrack(field, round ? 40 : 2, round);
}
TokenState Column(int slot) {
  return TokenState::InColumn(slot, 50, slot == kFinishSlot);
}

SeatsInPlay Seats(std::initializer_list<int> seats) {
  SeatsInPlay inPlay;
  for (int seat : seats) inPlay.Add(seat);
  return inPlay;
}

TurnState Turn(const std::vector<Placed>& placed, int seat, SeatsInPlay inPlay = SeatsInPlay::All(),
               int roundsWithoutSix = 0) {
  TurnState turn;
  turn.position = testing::Arranged(placed);
  // Reports an impossible arrangement before the checks that would rest on it. It is an EXPECT
  // because an ASSERT returns without a value, which a function returning a TurnState does not
  // allow.
  EXPECT_EQ(turn.position.Problem(), "");
  turn.inPlay = inPlay;
  turn.seat = seat;
  turn.roundsWithoutSix[seat] = roundsWithoutSix;
  return turn;
}

std::set<int> Set(TokenList list) {
  std::set<int> tokens;
  for (int token : list) tokens.insert(token);
  return tokens;
}

// drawn is what the dice gave and face is what the turn plays; in these cases they differ only
// when a six is forced. next is the seat to act after the throw, which is still the thrower while
// it has a move to make. roundsWithoutSix and roundsAfter are seat 0's count before and after.
struct ThrowCase {
  std::string name;
  std::vector<Placed> placed;
  SeatsInPlay inPlay;
  int roundsWithoutSix;
  int threshold;
  int drawn;
  int face;
  std::set<int> movable;
  int next;
  bool again;
  int roundsAfter;
};

class TurnStepThrow : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(TurnStepThrow, GivesTheFaceWhatItMayMoveAndWhoActsNext) {
  const ThrowCase& c = GetParam();
  TurnState turn = Turn(c.placed, 0, c.inPlay, c.roundsWithoutSix);
  const ThrowOutcome thrown = Throw(turn, 0, c.threshold, c.drawn);
  ASSERT_TRUE(thrown.accepted);
  EXPECT_EQ(thrown.face, c.face);
  EXPECT_EQ(turn.dice, c.face);
  EXPECT_EQ(Set(thrown.movable), c.movable);
  EXPECT_EQ(thrown.next, c.next);
  EXPECT_EQ(thrown.again, c.again);
  EXPECT_EQ(turn.seat, c.next);
  EXPECT_EQ(turn.phase, c.movable.empty() ? TurnPhase::Throw : TurnPhase::Move);
  EXPECT_EQ(turn.roundsWithoutSix[0], c.roundsAfter);
}

// The two threshold cases fix the comparison: with 8 rounds counted, a threshold of 8 turns a
// drawn 2 into a 6 and resets the count, while 9 leaves the 2 and counts on to 9. So it is the
// count before this throw that is compared. In the throw-again case slots 1, 2 and 3 plus 6
// overshoot the finish, and the fourth token is there already.
INSTANTIATE_TEST_SUITE_P(
    Throws, TurnStepThrow,
    ::testing::Values(
        ThrowCase{
            "NothingOutAndNoSixPassesTheTurn", {}, SeatsInPlay::All(), 0, 7, 3, 3, {}, 1, false, 1},
        ThrowCase{"ThePassSkipsSeatsNotInPlay", {}, Seats({0, 3}), 2, 7, 5, 5, {}, 3, false, 3},
        ThrowCase{"ASixBringsEveryYardTokenIn",
                  {},
                  SeatsInPlay::All(),
                  4,
                  9,
                  6,
                  6,
                  {0, 1, 2, 3},
                  0,
                  false,
                  0},
        ThrowCase{"ASixWithNothingToMoveThrowsAgain",
                  {{0, 0, Column(1)}, {0, 1, Column(2)}, {0, 2, Column(3)}, {0, 3, Column(5)}},
                  SeatsInPlay::All(),
                  0,
                  7,
                  6,
                  6,
                  {},
                  0,
                  true,
                  0},
        ThrowCase{"TheThresholdReachedForcesASix",
                  {},
                  SeatsInPlay::All(),
                  8,
                  8,
                  2,
                  6,
                  {0, 1, 2, 3},
                  0,
                  false,
                  0},
        ThrowCase{"BelowTheThresholdTheDiceDecide",
                  {{0, 2, Track(30)}},
                  SeatsInPlay::All(),
                  8,
                  9,
                  2,
                  2,
                  {2},
                  0,
                  false,
                  9}),
    [](const ::testing::TestParamInfo<ThrowCase>& info) { return info.param.name; });

TEST(TurnStep, ThrowsAndMovesOutOfTurnAreRefusedAndChangeNothing) {
  TurnState turn = Turn({{0, 0, Track(30)}, {1, 0, Track(20)}}, 0);
  const TurnState before = turn;
  EXPECT_EQ(StartThrow(turn, 1, 7), RollStart::Refused) << "another seat's throw";
  EXPECT_FALSE(Move(turn, 0, 0).accepted) << "a move before the throw";
  EXPECT_FALSE(EndThrow(turn, 3).accepted) << "dice that were not rolling";
  EXPECT_EQ(turn, before);

  // The 3 lets token 0 go on from field 30 but cannot bring token 1 out of its yard, which makes
  // token 1 the refused choice below.
  ASSERT_TRUE(Throw(turn, 0, 7, 3).accepted);
  const TurnState thrown = turn;
  EXPECT_FALSE(Throw(turn, 0, 7, 3).accepted) << "a second throw before the move";
  EXPECT_FALSE(Move(turn, 1, 0).accepted) << "another seat's token";
  EXPECT_FALSE(Move(turn, 0, 1).accepted) << "a token the throw cannot move";
  EXPECT_EQ(turn, thrown);
}

struct MoveCase {
  std::string name;
  std::vector<Placed> placed;
  int face;
  int token;
  int next;
  bool extraThrow;
};

class TurnStepMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(TurnStepMove, PlaysTheMoveAndHandsTheTurnOn) {
  const MoveCase& c = GetParam();
  TurnState turn = Turn(c.placed, 0);
  // The expected position is played on a copy through Position::Apply, so Move is held to the
  // rules' own result and not to fields written out by hand.
  Position expected = turn.position;
  const MoveResult played = expected.Apply(0, c.token, c.face);
  ASSERT_TRUE(Throw(turn, 0, 7, c.face).accepted);
  const MoveOutcome moved = Move(turn, 0, c.token);
  ASSERT_TRUE(moved.accepted);
  EXPECT_EQ(turn.position, expected) << "the position plays the move";
  EXPECT_EQ(moved.result.kind, played.kind);
  EXPECT_EQ(moved.result.extraThrow, c.extraThrow);
  EXPECT_EQ(moved.next, c.next);
  EXPECT_EQ(turn.seat, c.next);
  EXPECT_EQ(turn.phase, TurnPhase::Throw);
  EXPECT_TRUE(turn.movable.Empty());
}

// A six, an entry and a capture each keep seat 0 on turn; the capture is 30 + 3 = 33, where seat 1
// stands. With field 33 empty the same move passes to seat 1, and so does finishing from slot 2
// with a 3, since 2 + 3 = 5 earns no throw by itself.
INSTANTIATE_TEST_SUITE_P(
    Moves, TurnStepMove,
    ::testing::Values(
        MoveCase{"ASixThrowsAgain", {{0, 0, Track(30)}}, 6, 0, 0, true},
        MoveCase{"AnEntryThrowsAgain", {}, 6, 2, 0, true},
        MoveCase{"ACaptureThrowsAgain", {{0, 0, Track(30)}, {1, 0, Track(33)}}, 3, 0, 0, true},
        MoveCase{"AnyOtherMovePasses", {{0, 0, Track(30)}}, 3, 0, 1, false},
        MoveCase{"AFinishWithoutASixPasses", {{0, 0, Column(2)}}, 3, 0, 1, false}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST(TurnStep, TheWinningMoveEndsTheMatchAndLaterThrowsOnlyCountTowardsTheForcedSix) {
  TurnState turn =
      Turn({{0, 0, Column(5)}, {0, 1, Column(5)}, {0, 2, Column(5)}, {0, 3, Column(3)}}, 0);
  ASSERT_TRUE(Throw(turn, 0, 7, 2).accepted);
  const MoveOutcome moved = Move(turn, 0, 3);
  ASSERT_TRUE(moved.result.won);
  EXPECT_EQ(turn.phase, TurnPhase::Over);
  EXPECT_EQ(moved.next, 1) << "the hand-over still names the next seat";

  // A count of 9 is below the threshold of 10 but not below 8, so the two StartThrow calls fall on
  // either side of the comparison. Both answer MatchOver; the second one also resets the count.
  turn.roundsWithoutSix[1] = 9;
  const TurnState over = turn;
  EXPECT_EQ(StartThrow(turn, 1, 10), RollStart::MatchOver);
  EXPECT_EQ(turn, over) << "below the threshold nothing at all";
  EXPECT_EQ(StartThrow(turn, 1, 8), RollStart::MatchOver);
  EXPECT_EQ(turn.roundsWithoutSix[1], 0) << "a forced six still resets the count";
  EXPECT_FALSE(Throw(turn, 1, 7, 6).accepted);
  EXPECT_EQ(turn.position, over.position);
}

// Seat 0 captures seat 1's token on field 0; seat 1's six comes while the token is on its way.
TEST(TurnStep, ACapturedTokenCannotMoveUntilItIsBackInItsYard) {
  // Field 51 plus 1 wraps round the 52-field track to field 0, where seat 1's token stands.
  TurnState turn = Turn({{0, 0, Track(51)}, {1, 0, Track(0, false)}}, 0, Seats({0, 1}));
  ASSERT_TRUE(Throw(turn, 0, 7, 1).accepted);
  const MoveOutcome capture = Move(turn, 0, 0);
  ASSERT_EQ(capture.result.capturedSeat, 1);
  // The position puts the captured token in its yard at once, while returning keeps it marked
  // until TokenBack. The position alone therefore does not tell whether the token may move.
  EXPECT_EQ(turn.position.Token(1, 0).Where(), TokenState::Place::Yard);
  EXPECT_EQ(turn.returning[1].ToVector(), std::vector<int>{0});

  // The capture earned seat 0 another throw, so it has to play once more. A 4 earns nothing
  // further and hands the turn to seat 1.
  ASSERT_TRUE(Throw(turn, 0, 7, 4).accepted);
  ASSERT_TRUE(Move(turn, 0, 0).accepted);
  ASSERT_EQ(turn.seat, 1);
  TurnState early = turn;
  const ThrowOutcome before = Throw(early, 1, 7, 6);
  EXPECT_EQ(Set(before.movable), (std::set<int>{1, 2, 3}));
  EXPECT_TRUE(turn.position.LegalMoves(1, 6).Contains(0)) << "the rules alone would move it";

  TokenBack(turn, 1, 0);
  EXPECT_TRUE(turn.returning[1].Empty());
  const ThrowOutcome after = Throw(turn, 1, 7, 6);
  EXPECT_EQ(Set(after.movable), (std::set<int>{0, 1, 2, 3}));
}

TEST(TurnStep, AThrowThatLeavesOnlyReturningTokensMovesNothing) {
  TurnState turn = Turn({{0, 0, Track(51)},
                         {1, 0, Track(0, false)},
                         {1, 1, Column(5)},
                         {1, 2, Column(5)},
                         {1, 3, Column(5)}},
                        0, Seats({0, 1}));
  ASSERT_TRUE(Throw(turn, 0, 7, 1).accepted);
  ASSERT_TRUE(Move(turn, 0, 0).accepted);
  turn.seat = 1;
  const ThrowOutcome thrown = Throw(turn, 1, 7, 6);
  // Token 0 is still on its way and the other three have finished. By the position alone the six
  // could bring token 0 in, so an empty list shows that returning tokens are taken out before the
  // choice between moving and throwing again is made.
  EXPECT_TRUE(thrown.movable.Empty());
  EXPECT_TRUE(thrown.again) << "a six with nothing to move throws again";
  EXPECT_EQ(turn.phase, TurnPhase::Throw);
}

// A throw made elsewhere moves what it was let move there, a returning token included once it is
// back by the thrower's clock, and never a token the rules do not let move.
TEST(TurnStep, AThrowFromElsewhereMovesWhatItWasLetMove) {
  TurnState turn = Turn({{0, 0, Track(51)}, {1, 0, Track(0, false)}}, 0, Seats({0, 1}));
  ASSERT_TRUE(Throw(turn, 0, 7, 1).accepted);
  ASSERT_TRUE(Move(turn, 0, 0).accepted);
  turn.seat = 1;
  // Token 0 is still marked as returning, since TokenBack was not called, yet it stays in the
  // result: the list is held against the rules and not against the tokens on their way. Tokens 1
  // and 3 could enter with a six as well, but are left out because the list does not name them.
  TokenList there;
  for (int token : {0, 2}) there.Add(token);
  ASSERT_EQ(StartThrow(turn, 1, 7), RollStart::Rolling);
  const ThrowOutcome thrown = EndThrowWith(turn, 6, there);
  EXPECT_TRUE(thrown.accepted);
  EXPECT_EQ(Set(thrown.movable), (std::set<int>{0, 2}));
  EXPECT_EQ(turn.phase, TurnPhase::Move);
  EXPECT_TRUE(Move(turn, 1, 0).accepted) << "back in its yard where the throw was made";

  // A face that lets nothing move there hands the turn on as a throw here does.
  turn.seat = 0;
  // Seat 1's entry with a six kept it on turn, so seat and phase are set by hand for a throw by
  // seat 0.
  turn.phase = TurnPhase::Throw;
  TokenList illegal;
  illegal.Add(3);
  ASSERT_EQ(StartThrow(turn, 0, 7), RollStart::Rolling);
  const ThrowOutcome none = EndThrowWith(turn, 2, illegal);
  EXPECT_TRUE(none.movable.Empty()) << "token 3 is in its yard and a 2 cannot bring it out";
  EXPECT_EQ(turn.seat, 1);
  EXPECT_EQ(turn.phase, TurnPhase::Throw);
}

// The earliest the captured seat's face can show after a capture: the capturer's extra throw at
// once and with nothing to move, the captured seat next round the table and throwing at once.
// A computer waits before each throw; a person may tap the moment the dice are offered.
double EarliestFaceOfTheCapturedSeat(int face, bool capturerIsComputer, bool capturedIsComputer) {
  constexpr double kRoll = 4 * kDiceFrameTime;
  MoveResult capture;
  capture.kind = MoveResult::Kind::Track;
  capture.extraThrow = true;
  // Two full rolls are counted: the capturer's extra throw, followed by the wait after a face that
  // moves nothing, and then the captured seat's own. A computer's delay comes before its own roll.
  return HandOverWait(face, capture) + (capturerIsComputer ? kComputerThrowDelay : 0.0) + kRoll +
         kNoMoveWait + (capturedIsComputer ? kComputerThrowDelay : 0.0) + kRoll;
}

// The core's whole-match play brings captured tokens back at once: that plays the match screen's
// match only because no computer seat ever meets a token on its way back.
TEST(TurnTimes, OnlyAPersonCapturedByAPersonCanThrowBeforeItsTokensAreBack) {
  for (int face = 1; face <= 6; ++face) {
    const double back =
        static_cast<double>(CaptureShownAfter(face)) + static_cast<double>(kBackInYardAfter);
    for (const bool capturerIsComputer : {false, true}) {
      for (const bool capturedIsComputer : {false, true}) {
        // Two persons are skipped because the order does not hold for them, as the check after the
        // loop shows with a 1.
        if (!capturerIsComputer && !capturedIsComputer) continue;
        EXPECT_GT(EarliestFaceOfTheCapturedSeat(face, capturerIsComputer, capturedIsComputer), back)
            << "face " << face << (capturerIsComputer ? ", computer capturing" : "")
            << (capturedIsComputer ? ", computer captured" : "");
      }
    }
  }
  EXPECT_LT(EarliestFaceOfTheCapturedSeat(1, false, false),
            static_cast<double>(CaptureShownAfter(1)) + static_cast<double>(kBackInYardAfter))
      << "between two persons it can happen";
}

}  // namespace
}  // namespace homeward::rules
