/*
 * Pins the board rules: legal moves, the result of applying one, captures, finishing, and
 * rebuilding a position from token records. A typical test arranges tokens, lets Apply change the
 * position, then compares the returned MoveResult with the token's record and the lists kept per
 * field and slot. Problem() is asked before and after many moves, because records and lists
 * describe the same board twice and must stay in agreement.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rules/position.h"
#include "support/placed_tokens.h"

namespace homeward::rules {
namespace {

// Seat 0 starts on field 2: its home entry window is fields 1 to 6, slot k standing for field
// 1 + k. Seat 1 starts on field 15.
constexpr int kNotRoundYet = 2;
// Steps travelled, paired with the flag that lets a token turn home. The flag comes on at six
// steps, so 40 fits a set flag and 2 a clear one.
constexpr int kRound = 40;

using testing::Placed;

// The board arranged, and sound before anything is played on it.
Position SoundBoard(const std::vector<Placed>& placed) {
  Position position = testing::Arranged(placed);
  // EXPECT rather than ASSERT, since gtest's fatal assertions only compile in functions returning
  // void.
  EXPECT_EQ(position.Problem(), "");
  return position;
}

// The step count follows the flag, not the field: Track(30) carries 40 although field 30 lies 28
// steps from seat 0's start. Tests that compare exact counts must reckon from these constants.
TokenState Track(int field, bool round = true) {
  return TokenState::OnTrack(field, round ? kRound : kNotRoundYet, round);
}
// The finished flag must go with the finish slot and no other, or Problem() reports the token.
TokenState Column(int slot) {
  return TokenState::InColumn(slot, 50, slot == kFinishSlot);
}

// Drops the list's order, which the legal-move cases do not pin.
std::set<int> Set(TokenList list) {
  std::set<int> tokens;
  for (int token : list) tokens.insert(token);
  return tokens;
}

// Tokens not named in placed stay in the yard, which is why a six makes them legal too.
struct LegalCase {
  std::string name;
  std::vector<Placed> placed;
  int dice;
  std::set<int> legal;
};

class LegalMoves : public ::testing::TestWithParam<LegalCase> {};

TEST_P(LegalMoves, AreExactlyTheTokensTheThrowMayMove) {
  const LegalCase& c = GetParam();
  EXPECT_EQ(Set(SoundBoard(c.placed).LegalMoves(0, c.dice)), c.legal);
}

// The track has 52 fields, so 51 + 5 is field 4, which is slot 3: taken, hence no turn home. With
// a six, 51 + 6 gives slot 4, also taken, yet token 0 may go. A token not yet round may land on
// field 4 whatever slot 3 holds. Inside the column, slot 3 + 3 overshoots the finish at 5, while 3
// + 2 reaches it even if another token is already there.
INSTANTIATE_TEST_SUITE_P(
    Positions, LegalMoves,
    ::testing::Values(
        LegalCase{"EveryTokenInTheYardAndNoSix", {}, 5, {}},
        LegalCase{"EveryTokenInTheYardAndASix", {}, 6, {0, 1, 2, 3}},
        LegalCase{"ATrackTokenMovesWithAnyFace", {{0, 2, Track(30)}}, 1, {2}},
        LegalCase{"TheFinishNeedsAnExactThrow", {{0, 0, Column(3)}}, 3, {}},
        LegalCase{"TheFinishIsNeverBlocked", {{0, 0, Column(3)}, {0, 1, Column(5)}}, 2, {0}},
        LegalCase{"ATakenSlotBlocksTheColumn", {{0, 0, Column(3)}, {0, 1, Column(4)}}, 1, {1}},
        LegalCase{"ATakenSlotBlocksTheTurnHome", {{0, 0, Track(51)}, {0, 1, Column(3)}}, 5, {}},
        LegalCase{"ATokenNotYetRoundPassesItsWindow",
                  {{0, 0, Track(0, false)}, {0, 1, Column(3)}},
                  4,
                  {0}},
        LegalCase{"ASixIgnoresTheSlotsAndLeavesTheColumn",
                  {{0, 0, Track(51)}, {0, 1, Column(4)}},
                  6,
                  {0, 2, 3}},
        LegalCase{"ASixWithOnlyFinishedAndColumnTokensOut",
                  {{0, 0, Column(5)}, {0, 1, Column(0)}},
                  6,
                  {2, 3}}),
    [](const ::testing::TestParamInfo<LegalCase>& info) { return info.param.name; });

// The kind decides how to read from and to: fields for Track, a field then a slot for IntoColumn,
// slots for InColumn. Entered has -1 as from, and None has -1 for both.
struct MoveCase {
  std::string name;
  std::vector<Placed> placed;
  int token;
  int dice;
  MoveResult::Kind kind;
  int from;
  int to;
  TokenState after;
};

class Moves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Moves, LeaveTheTokenWhereTheRulesSayAndTheTablesInLine) {
  const MoveCase& c = GetParam();
  Position position = SoundBoard(c.placed);
  const MoveResult result = position.Apply(0, c.token, c.dice);
  EXPECT_EQ(result.kind, c.kind);
  EXPECT_EQ(result.from, c.from);
  EXPECT_EQ(result.to, c.to);
  EXPECT_EQ(position.Token(0, c.token), c.after);
  // No row captures anything, so only a six can earn another throw here.
  EXPECT_EQ(result.extraThrow, c.dice == 6);
  EXPECT_EQ(position.Problem(), "");
}

// The flag held before the move decides whether a token turns home. From 50, a throw of 4 wraps to
// field 2, inside the window, but the token stays on the track because its flag is set only by
// this move, at 2 + 4 = 6 steps. From 51 with the flag set, a 6 reaches field 5 and so slot 4. The
// step count stops growing there: it stays 40 on turning home and 50 up the column.
INSTANTIATE_TEST_SUITE_P(
    Positions, Moves,
    ::testing::Values(MoveCase{"ASixBringsAYardTokenOntoItsStartField",
                               {},
                               1,
                               6,
                               MoveResult::Kind::Entered,
                               -1,
                               2,
                               TokenState::OnTrack(2, 0, false)},
                      MoveCase{"AMoveCountsTheFieldsTravelled",
                               {{0, 0, TokenState::OnTrack(10, 2, false)}},
                               0,
                               3,
                               MoveResult::Kind::Track,
                               10,
                               13,
                               TokenState::OnTrack(13, 5, false)},
                      MoveCase{"TheSixthFieldLetsTheTokenTurnHomeLater",
                               {{0, 0, TokenState::OnTrack(10, 2, false)}},
                               0,
                               4,
                               MoveResult::Kind::Track,
                               10,
                               14,
                               TokenState::OnTrack(14, 6, true)},
                      MoveCase{"PastTheLastFieldTheTrackGoesOnFromZero",
                               {{0, 0, Track(50, false)}},
                               0,
                               4,
                               MoveResult::Kind::Track,
                               50,
                               2,
                               TokenState::OnTrack(2, 6, true)},
                      MoveCase{"FromTheLastFieldOneStepIsFieldZero",
                               {{0, 0, Track(51)}},
                               0,
                               1,
                               MoveResult::Kind::Track,
                               51,
                               0,
                               TokenState::OnTrack(0, kRound + 1, true)},
                      MoveCase{"AMoveEndingInTheWindowTurnsHome",
                               {{0, 0, Track(51)}},
                               0,
                               6,
                               MoveResult::Kind::IntoColumn,
                               51,
                               4,
                               TokenState::InColumn(4, kRound, false)},
                      MoveCase{"FromTheFieldBeforeTheWindowASixReachesTheFinish",
                               {{0, 0, Track(0)}},
                               0,
                               6,
                               MoveResult::Kind::IntoColumn,
                               0,
                               5,
                               TokenState::InColumn(5, kRound, true)},
                      MoveCase{"ATokenNotYetRoundStaysOnTheTrack",
                               {{0, 0, Track(0, false)}},
                               0,
                               3,
                               MoveResult::Kind::Track,
                               0,
                               3,
                               TokenState::OnTrack(3, 5, false)},
                      MoveCase{"UpTheColumnToTheFinish",
                               {{0, 0, Column(2)}},
                               0,
                               3,
                               MoveResult::Kind::InColumn,
                               2,
                               5,
                               Column(5)},
                      MoveCase{"AThrowThatCannotMoveTheTokenMovesNothing",
                               {},
                               0,
                               3,
                               MoveResult::Kind::None,
                               -1,
                               -1,
                               TokenState::InYard()}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST(Capture, SendsEveryTokenOfTheHoldingSeatBackInTheOrderTheyCameAndGivesAnotherThrow) {
  // The order of the rows is the order of arrival, so token 2 precedes token 0 in the captured
  // list.
  Position position =
      SoundBoard({{1, 2, Track(35, false)}, {1, 0, Track(35, false)}, {0, 0, Track(33, false)}});
  const MoveResult result = position.Apply(0, 0, 2);
  EXPECT_EQ(result.capturedSeat, 1);
  EXPECT_EQ(result.captured.ToVector(), (std::vector<int>{2, 0}));
  // The throw was a 2, so the extra throw can only come from the capture.
  EXPECT_TRUE(result.extraThrow);
  for (int t : {0, 2}) {
    // A captured token's yard record keeps its seat's start field, 15 for seat 1, unlike the plain
    // InYard() of an untouched token.
    EXPECT_EQ(position.Token(1, t), TokenState::InYard(kStartFields[1])) << "token " << t;
  }
  EXPECT_TRUE(position.OnField(35, 1).Empty());
  EXPECT_EQ(position.OnField(35, 0).ToVector(), std::vector<int>{0});
  EXPECT_EQ(position.Holder(35), 0);
  EXPECT_EQ(position.Problem(), "");
}

struct SafeCase {
  std::string name;
  int owner;  // the seat standing on the target
  int target;
};

// The mover starts three fields short and lands exactly on the target, for example 12 + 3 = 15. A
// start field shelters any seat's token there from capture, while two tokens of one seat simply
// share a plain field.
TEST(Capture, NeverOnAStartFieldNorOfTheMoversOwnSeat) {
  for (const SafeCase& c :
       {SafeCase{"seat 1's start field", 1, 15}, SafeCase{"seat 3's start field", 3, 41},
        SafeCase{"own token", 0, 35}}) {
    Position position =
        SoundBoard({{c.owner, 1, Track(c.target, false)}, {0, 0, Track(c.target - 3, false)}});
    const MoveResult result = position.Apply(0, 0, 3);
    EXPECT_TRUE(result.captured.Empty()) << c.name;
    EXPECT_FALSE(result.extraThrow) << c.name;
    EXPECT_EQ(position.OnField(c.target, c.owner).Size(), c.owner == 0 ? 2 : 1) << c.name;
    EXPECT_EQ(position.Holder(c.target), 0) << c.name << ": the last arrival holds it";
    EXPECT_EQ(position.Problem(), "") << c.name;
  }
}

// The mover goes from 32 to 35 across seat 1's token on 33; only the landing field counts.
TEST(Capture, FieldsPassedOverAreLeftAlone) {
  Position position = SoundBoard({{1, 0, Track(33, false)}, {0, 0, Track(32, false)}});
  const MoveResult result = position.Apply(0, 0, 3);
  EXPECT_TRUE(result.captured.Empty());
  EXPECT_EQ(position.OnField(33, 1).ToVector(), std::vector<int>{0});
}

TEST(StartField, TheLastTokenOfASeatLeavingClearsTheHolderWhileAnotherSeatStillStandsThere) {
  Position position = SoundBoard({{0, 0, Track(15, false)}, {1, 0, Track(15, false)}});
  // Seat 1 was placed last and so holds the field. Without this the -1 below would not show that
  // its leaving cleared the holder.
  ASSERT_EQ(position.Holder(15), 1);
  position.Apply(1, 0, 2);
  // The holder does not pass to seat 0, although its token is still there.
  EXPECT_EQ(position.Holder(15), -1);
  EXPECT_EQ(position.OnField(15, 0).ToVector(), std::vector<int>{0});
  EXPECT_EQ(position.Problem(), "") << "a start field's holder decides nothing";
}

struct AlikeCase {
  std::string name;
  std::vector<Placed> placed;
  std::vector<int> tokens;
  bool alike;
};

// Place alone is not enough: two tokens on field 30 with 40 and 2 steps differ, since only one may
// turn home. In the yard the recorded start field makes no difference. A single token is alike
// with itself, but an empty list gives false.
TEST(MoveAlike, OnlyTokensOnOnePlaceThatCameEquallyFarMoveAlike) {
  for (const AlikeCase& c : {
           AlikeCase{"one token", {{0, 1, Track(30)}}, {1}, true},
           AlikeCase{"the yard, entered or not", {{0, 1, TokenState::InYard(2)}}, {0, 1, 2}, true},
           AlikeCase{"one field", {{0, 0, Track(30)}, {0, 3, Track(30)}}, {0, 3}, true},
           AlikeCase{"one home slot", {{0, 0, Column(2)}, {0, 2, Column(2)}}, {0, 2}, true},
           AlikeCase{"two fields", {{0, 0, Track(30)}, {0, 3, Track(31)}}, {0, 3}, false},
           AlikeCase{"one field, not equally far",
                     {{0, 0, Track(30)}, {0, 3, Track(30, false)}},
                     {0, 3},
                     false},
           AlikeCase{"the yard and the track", {{0, 0, Track(2, false)}}, {0, 1}, false},
           AlikeCase{
               "the track and the column", {{0, 0, Track(30)}, {0, 1, Column(1)}}, {0, 1}, false},
           AlikeCase{"no token", {}, {}, false},
       }) {
    TokenList tokens;
    for (int token : c.tokens) tokens.Add(token);
    EXPECT_EQ(SoundBoard(c.placed).MoveAlike(0, tokens), c.alike) << c.name;
  }
}

// Slot 3 + 2 and slot 1 + 4 both land exactly on the finish at 5. Finishing is reported for the
// third token too, but won waits for the fourth.
TEST(Finish, TheFourthFinisherWinsAndNoFinishGivesAnotherThrow) {
  Position position =
      SoundBoard({{0, 0, Column(5)}, {0, 1, Column(5)}, {0, 2, Column(3)}, {0, 3, Column(1)}});
  const MoveResult third = position.Apply(0, 2, 2);
  EXPECT_TRUE(third.finished);
  EXPECT_FALSE(third.won);
  EXPECT_FALSE(third.extraThrow);
  EXPECT_EQ(position.FinishedCount(0), 3);
  const MoveResult fourth = position.Apply(0, 3, 4);
  EXPECT_TRUE(fourth.won);
  EXPECT_EQ(position.FinishedCount(0), 4);
  EXPECT_EQ(position.InSlot(0, kFinishSlot).ToVector(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(position.Problem(), "");
}

// Records carry no order of arrival, so the rebuilt lists run by token number and the highest seat
// present becomes the holder. Two seats may share field 15 only because it is seat 1's start; on a
// plain field Problem() would object.
TEST(Records, ARebuiltPositionListsEveryTokenWhereItsRecordSaysAndTheHighestSeatHoldsAStart) {
  Position::Records records{};
  records[0][0] = Track(15);
  records[0][1] = Track(15);
  records[1][3] = TokenState::OnTrack(15, 0, false);
  records[2][0] = Column(3);
  records[3][1] = TokenState::InYard(kStartFields[3]);
  const Position position = Position::FromRecords(records, kTrackLength);
  EXPECT_EQ(position.OnField(15, 0).ToVector(), (std::vector<int>{0, 1}));
  EXPECT_EQ(position.Holder(15), 1);
  EXPECT_EQ(position.InSlot(2, 3).ToVector(), std::vector<int>{0});
  EXPECT_TRUE(position.OnField(41, 3).Empty()) << "a yard token enters no table";
  EXPECT_EQ(position.Problem(), "");
}

struct DamagedCase {
  std::string name;
  int seat;
  int token;
  TokenState state;
  // Only a part of the expected message, searched for within the full text.
  std::string problem;
};

// FromRecords accepts damaged records and leaves the complaint to Problem(). A token whose
// finished flag contradicts its place is entered in no list, and field 70 lies beyond the last
// field, 51.
TEST(Records, ThePositionsOwnCheckNamesWhatDoesNotFit) {
  TokenState finishedOnTrack = Track(30);
  // Set separately because OnTrack has no argument for the finished flag.
  finishedOnTrack.SetIsInFinish(true);
  const TokenState unfinishedOnTheFinish = TokenState::InColumn(kFinishSlot, 50, false);
  for (const DamagedCase& c :
       {DamagedCase{"finished on the track", 0, 0, finishedOnTrack, "token 0 of seat 0 is in no"},
        DamagedCase{"on the finish, not finished", 2, 1, unfinishedOnTheFinish,
                    "token 1 of seat 2 is in no"},
        DamagedCase{"two seats on a plain field", 1, 0, Track(30), "field 30 holds tokens of two"},
        DamagedCase{"off the track", 3, 3, Track(70), "token 3 of seat 3 stands on field 70"}}) {
    Position::Records records{};
    // A sound token for seat 1 to collide with; the first case overwrites it.
    records[0][0] = Track(30);
    records[c.seat][c.token] = c.state;
    const std::string problem = Position::FromRecords(records, kTrackLength).Problem();
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
  }
}

TEST(TokenLists, KeepTheOrderOfArrivalThroughRemovals) {
  TokenList list;
  for (int token : {3, 1, 2}) list.Add(token);
  // Taking out the middle entry must close the gap without reordering, since captures report
  // tokens in this order.
  list.Remove(1);
  list.Add(0);
  EXPECT_EQ(list.ToVector(), (std::vector<int>{3, 2, 0}));
  EXPECT_TRUE(list.Contains(0));
  EXPECT_FALSE(list.Contains(1));
  // Removing an absent token changes nothing.
  list.Remove(1);
  EXPECT_EQ(list.Size(), 3);
}

}  // namespace
}  // namespace homeward::rules
