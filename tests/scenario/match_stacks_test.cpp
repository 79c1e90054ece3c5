/*
 * Checks the counters that stand above places holding several tokens, and the rearranging of start
 * fields that two seats share. The tests arrange tokens straight in the tables, play moves with
 * scripted dice, and compare counters and step positions with the game clock. A counter is raised
 * late but lowered at once, so delays are measured from the tap on the token, which Move returns.
 * Before the next throw a test must run on until the seat's dice can be tapped again.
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
// With one seat in play the turn comes back to seat 0 after its throw, so a test can make move
// after move without throwing for others.
const Roster kAlone{pc, none, none, none};
const Roster kTwo{pc, pc, none, none};
constexpr int kField = 30;

// The delay of the counters put up by the hand-over after a throw.
double HandOverCounterDelay(int face) {
  // Worked out in single precision and widened afterwards. A 3 gives 3 * 0.375 + 0.52 = 1.645 s,
  // shortly before the hand-over at 3 * 0.4 + 0.55 = 1.75 s; a 6 gives 2.77 s.
  return static_cast<double>(static_cast<float>(face) * 0.375F + 0.52F);
}

// The track counters standing three units above a place.
std::vector<const GameObject*> CountersAbove(MatchSession& match, Vector2 place) {
  // Hidden counters are found as well, which lets a test see one that exists but does not show
  // yet. The pointers belong to the parent's children, so ask again after running frames instead
  // of keeping them.
  std::vector<const GameObject*> found;
  for (const auto& counter : match.session().Select("Game.tokenCountParent")->Children()) {
    if (SamePlace(counter->Position(), {place.x, place.y + 3.0F})) found.push_back(counter.get());
  }
  return found;
}

TEST(MatchStacks, ACounterComesLateAboveTwoTokensRisesLateForAThirdAndShrinksAtOnce) {
  MatchSession match(&kAlone);
  match.Open();
  Game& game = match.game();
  const Vector2 place = game.FieldPositions()[kField];
  // The tokens stand on 30, 27 and 26, so a 3 and then a 4 both end on field 30.
  match.PutOnTrack(0, 0, kField, false);
  match.PutOnTrack(0, 1, kField - 3, false);
  match.PutOnTrack(0, 2, kField - 4, false);

  const double second = match.Move(0, 1, 3);
  auto counters = CountersAbove(match, place);
  ASSERT_EQ(counters.size(), 1U);
  EXPECT_FALSE(counters.front()->ActiveSelf());
  EXPECT_EQ(counters.front()->text()->Text(), "2");
  // The condition looks the counter up anew in each frame and takes front(), which relies on the
  // size check above.
  ASSERT_TRUE(
      match.RunUntil([&] { return CountersAbove(match, place).front()->ActiveSelf(); }, 3.0));
  ExpectAt(match.Now(), second + HandOverCounterDelay(3), "two tokens counted");

  match.RunUntil([&] { return match.DiceTappable(0); }, 3.0);
  const double third = match.Move(0, 2, 4);
  // The old number stays until the raise lands 4 * 0.375 + 0.52 = 2.02 s after the tap.
  EXPECT_EQ(CountersAbove(match, place).front()->text()->Text(), "2");
  ASSERT_TRUE(match.RunUntil(
      [&] { return CountersAbove(match, place).front()->text()->Text() == "3"; }, 3.0));
  ExpectAt(match.Now(), third + HandOverCounterDelay(4), "three tokens counted");

  match.RunUntil([&] { return match.DiceTappable(0); }, 3.0);
  match.Move(0, 0, 1);
  counters = CountersAbove(match, place);
  ASSERT_EQ(counters.size(), 1U);
  EXPECT_EQ(counters.front()->text()->Text(), "2") << "one leaving lowers the count at once";
  EXPECT_TRUE(counters.front()->ActiveSelf());

  match.RunUntil([&] { return match.DiceTappable(0); }, 3.0);
  // Token 1 passes token 0 on field 31 and stops on 32, which leaves token 2 alone on field 30, so
  // no two tokens stand together.
  match.Move(0, 1, 2);
  EXPECT_TRUE(CountersAbove(match, place).empty()) << "a single token has no counter";
  EXPECT_TRUE(CountersAbove(match, game.FieldPositions()[kField + 1]).empty());
}

// A third token enters with a six while two stand counted on the start field, and the seat
// throws again; the entry's raises land 0.52 s and 2.77 s after it. When the later one lands the
// stack has changed again: a token has left, or a fourth has entered and been counted.
struct LateRaiseCase {
  std::string name;
  int nextFace;
  int nextToken;
  // The number expected once the entry's later raise has landed.
  std::string settled;
};

TEST(MatchStacks, ARaiseThatLandsAfterTheStackChangedAgainDoesNotUndoTheChange) {
  for (const LateRaiseCase& c :
       {LateRaiseCase{"a token leaves", 2, 0, "2"}, LateRaiseCase{"a fourth enters", 6, 3, "4"}}) {
    MatchSession match(&kAlone);
    match.Open();
    Game& game = match.game();
    const Vector2 centre = game.FieldPositions()[2];
    match.PutOnTrack(0, 0, 2, false);
    match.PutOnTrack(0, 1, 51, false);
    // From 51 a 3 runs over 0 and 1 to field 2. The token is arranged as not having passed its
    // first six, so it stays on the track instead of turning home.
    match.Move(0, 1, 3);
    ASSERT_TRUE(match.RunUntil([&] { return match.DiceTappable(0); }, 3.0));
    ASSERT_EQ(CountersAbove(match, centre).size(), 1U);
    ASSERT_TRUE(CountersAbove(match, centre).front()->ActiveSelf());
    const double entry = match.Move(0, 2, 6);
    ASSERT_TRUE(match.RunUntil([&] { return match.DiceTappable(0); }, 1.0));
    match.Move(0, c.nextToken, c.nextFace);
    // The second change comes about 0.95 s after the entry: 0.6 s until the dice are free, 0.3 s
    // for the throw and a few frames. If it came after 2.77 s, the late raise would have nothing
    // to undo.
    ASSERT_LT(match.Now(), entry + HandOverCounterDelay(6)) << c.name;
    // By 3.0 s the entry's raise at 2.77 s has landed, while the later raise of a fourth token,
    // due near 3.7 s, has not and so cannot cover up a wrong number.
    match.RunTo(entry + 3.0);
    const auto counters = CountersAbove(match, centre);
    ASSERT_EQ(counters.size(), 1U) << c.name;
    EXPECT_EQ(counters.front()->text()->Text(), c.settled) << c.name;
    EXPECT_TRUE(counters.front()->ActiveSelf()) << c.name;
  }
}

// Seat 1 stands alone with two tokens on seat 2's start field; a token of seat 0 stops there.
TEST(MatchStacks, ASecondSeatOnAStartFieldSendsEachSeatAndItsCounterToItsSharedPlace) {
  MatchSession match(&kTwo);
  match.Open();
  Game& game = match.game();
  const int start = Game::pStart[2];
  const Vector2 centre = game.FieldPositions()[start];
  match.PutOnTrack(1, 0, start, false);
  match.PutOnTrack(1, 1, start, false);
  match.PutOnTrack(0, 0, 10, false);
  match.PutOnTrack(0, 1, start - 3, false);
  // A six lets seat 0 throw again, so the arranged pair gets its counter without seat 1 having a
  // turn that could move it.
  match.Move(0, 0, 6);
  match.RunUntil([&] { return match.DiceTappable(0); }, 3.0);
  ASSERT_EQ(CountersAbove(match, centre).size(), 1U);
  EXPECT_TRUE(CountersAbove(match, centre).front()->ActiveSelf());

  const double arrival = match.Move(0, 1, 3);
  EXPECT_TRUE(CountersAbove(match, centre).empty()) << "the centre's counter goes at once";
  const Vector2 shared = game.SharedStartPosition(2, 1);
  ASSERT_EQ(CountersAbove(match, shared).size(), 1U);
  EXPECT_FALSE(CountersAbove(match, shared).front()->ActiveSelf());

  // The walk changes fields at k * 0.32 - 0.02 s, so the third and last change comes 0.94 s after
  // the tap.
  const double lastStep = arrival + 3 * 0.32 - 0.02;
  match.RunTo(lastStep);
  EXPECT_EQ(match.Button(0, 1).stepPos, game.SharedStartPosition(2, 0))
      << "the arrival's own place";
  // RunTo stops in the first frame at or past its time, so one frame less ends in the last frame
  // before the change. The tokens already there give way 0.52 s after the arrival's last step.
  match.RunTo(lastStep + 0.52 - testing::kFrame);
  EXPECT_NE(match.Button(1, 0).stepPos, shared);
  match.RunTo(lastStep + 0.52);
  for (int t = 0; t < 2; ++t) EXPECT_EQ(match.Button(1, t).stepPos, shared) << "token " << t;

  ASSERT_TRUE(
      match.RunUntil([&] { return CountersAbove(match, shared).front()->ActiveSelf(); }, 3.0));
  ExpectAt(match.Now(), arrival + HandOverCounterDelay(3), "seat 1's counter beside the field");
  EXPECT_EQ(CountersAbove(match, shared).front()->text()->Text(), "2");
  EXPECT_TRUE(CountersAbove(match, game.SharedStartPosition(2, 0)).empty())
      << "one token, no counter";
  // ChildCount includes hidden counters, so this also rules out one left behind at the centre or
  // put up for the single token.
  match.Run(2.0);
  EXPECT_EQ(match.session().Select("Game.tokenCountParent")->ChildCount(), 1);
}

TEST(MatchStacks, LeavingAStartFieldRearrangesItAndPassingOverDoesNot) {
  MatchSession match(&kAlone);
  match.Open();
  Game& game = match.game();
  const int start = Game::pStart[1];
  // Seat 1 is not in play under this roster, yet its token in the tables is enough to make the
  // field a shared one.
  match.PutOnTrack(1, 0, start, false);
  match.PutOnTrack(0, 0, start, false);
  match.PutOnTrack(0, 1, start - 2, false);
  const double passing = match.Move(0, 1, 4);
  match.RunTo(passing + 2.0);
  // PutOnTrack sets the token's position but not stepPos, so a stepPos still at the origin means
  // that no rearranging has reached it.
  EXPECT_EQ(match.Button(1, 0).stepPos, Vector2{}) << "passed over, nothing rearranged";

  match.RunUntil([&] { return match.DiceTappable(0); }, 1.0);
  const double leaving = match.Move(0, 0, 1);
  // The wait of 0.52 s runs from the tap here, whereas for an arrival it runs from the last step.
  match.RunTo(leaving + 0.52 - testing::kFrame);
  EXPECT_EQ(match.Button(1, 0).stepPos, Vector2{});
  match.RunTo(leaving + 0.52);
  EXPECT_EQ(match.Button(1, 0).stepPos, game.FieldPositions()[start]) << "alone: the centre";
}

TEST(MatchStacks, AStartFieldLeftEmptyKeepsNoCounter) {
  MatchSession match(&kAlone);
  match.Open();
  Game& game = match.game();
  match.PutOnTrack(0, 0, 2, false);
  match.PutOnTrack(0, 1, 2, false);
  match.PutOnTrack(0, 2, 10, false);
  match.Move(0, 2, 1);
  match.Run(2.0);
  ASSERT_EQ(CountersAbove(match, game.FieldPositions()[2]).size(), 1U);
  // The first move leaves one token on field 2 and the second leaves none. Both end on field 5,
  // where the pair gets the one counter that remains.
  for (int t = 0; t < 2; ++t) {
    match.RunUntil([&] { return match.DiceTappable(0); }, 3.0);
    match.Move(0, t, 3);
    EXPECT_TRUE(CountersAbove(match, game.FieldPositions()[2]).empty()) << "token " << t;
  }
  // Leaves time for the rearranging 0.52 s after the last token left, which must not put up a
  // counter for the empty field.
  match.Run(2.0);
  for (int seat = 0; seat < 4; ++seat) {
    EXPECT_TRUE(CountersAbove(match, game.SharedStartPosition(0, seat)).empty());
  }
  EXPECT_EQ(match.session().Select("Game.tokenCountParent")->ChildCount(), 1)
      << "only the counter of the two on field 5";
}

}  // namespace
}  // namespace homeward
