/*
 * Follows tokens of seat 0 from the track into its home column, whose slots run from 0 to the
 * finish at 5, and on to the end of the match. Tokens are placed just before the move of interest
 * and the rule state is read straight after it; steps, sounds, the finish counter and the winner
 * window are then checked at times counted from the tap. The winning move ends the match in the
 * rules at once, while the hand-over and the winner window still come later, so the clock must be
 * run on to see them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match_session.h"
#include "persistence/saved_match_keys.h"

namespace homeward {
namespace {

using testing::ExpectAt;
using testing::kFrame;
using testing::MatchSession;
using testing::Roster;

constexpr int pc = Core::pc;
constexpr int none = Core::none;
// With a single seat the turn comes back to seat 0 even after a throw below six, so a test can
// make several moves in a row.
const Roster kAlone{pc, none, none, none};
const Roster kTwo{pc, pc, none, none};

// The counter over seat 0's finish, if there is one.
const GameObject* FinishCounter(MatchSession& match) {
  const Game& game = match.game();
  const Vector2 place = game.HomePosition(0, 5);
  // The counter is recognised by its place, 3 units from the finish slot in y; the object stays
  // owned by its parent.
  for (const auto& counter : match.session().Select("Game.tokenHomeCountParent")->Children()) {
    if (SamePlace(counter->Position(), {place.x, place.y + 3.0F})) return counter.get();
  }
  return nullptr;
}

double Single(float seconds) {
  return static_cast<double>(seconds);
}

double FinishCounterDelay(int face) {
  return Single(static_cast<float>(face) * 0.375F + 0.48F);
}

// A throw of 4 from field 51 is walked as field 0, then slots 0, 1 and 2, so field 0 uses up one
// step.
TEST(MatchHome, ATokenFromTheTrackWalksOnToTheFieldBeforeItsWindowAndThenUpTheSlots) {
  MatchSession match;
  match.Open();
  Game& game = match.game();
  match.PutOnTrack(0, 1, 51, true);
  const double tap = match.Move(0, 1, 4);
  const TokenProperties& token = game.GetToken(0, 1);
  EXPECT_TRUE(token.IsHome());
  EXPECT_EQ(token.HomeIndex(), 2);
  EXPECT_EQ(token.StepIndex(), -1);
  EXPECT_EQ(token.StepCount(), 40) << "home moves add nothing";
  EXPECT_TRUE(game.Board().OnField(51, 0).Empty());
  EXPECT_EQ(game.Board().Holder(51), -1);
  EXPECT_EQ(game.Board().InSlot(0, 2).ToVector(), std::vector<int>{1});

  const std::vector<Vector2> walked{game.FieldPositions()[0], game.HomePosition(0, 0),
                                    game.HomePosition(0, 1), game.HomePosition(0, 2)};
  for (size_t k = 0; k < walked.size(); ++k) {
    // Looks 0.02 s before each step of 0.32 s is over: at 0.30, 0.62, 0.94 and 1.26 s after the
    // tap.
    match.RunTo(tap + static_cast<double>(k + 1) * 0.32 - 0.02);
    EXPECT_EQ(match.Button(0, 1).stepPos, walked[k]) << "step " << k + 1;
  }
  match.Run(2.0);
  // The 0.01 s leaves out whatever sounded at the tap itself, so the four sounds are those of the
  // four steps.
  const auto sounds = match.SoundsPlayed(tap + 0.01);
  ASSERT_EQ(sounds.size(), 4U);
  for (const auto& [time, clip] : sounds) EXPECT_EQ(clip, "chip_move");
  const std::vector<double> next = match.BlinkTimes(match.Dice(1), true, tap);
  ASSERT_EQ(next.size(), 1U);
  ExpectAt(next.front(), tap + testing::HandOverWait(4), "entering home gives no extra throw");
}

struct InsideCase {
  int slot;
  int face;
  bool movable;
};

// From slot 2 a 3 gives the finish at 5. A 4 would give 6, past the end, and then the token cannot
// be tapped at all rather than stopping at the finish.
TEST(MatchHome, InsideTheColumnOnlyAnExactThrowReachesTheFinish) {
  for (const InsideCase& c : {InsideCase{2, 3, true}, InsideCase{2, 4, false},
                              InsideCase{2, 5, false}, InsideCase{2, 6, false}}) {
    MatchSession match;
    match.Open();
    match.PutInHome(0, 0, c.slot);
    match.Throw(0, c.face);
    EXPECT_EQ(match.TokenTappable(0, 0), c.movable) << "slot " << c.slot << " with " << c.face;
    if (!c.movable) continue;
    const double tap = match.TapToken(0, 0);
    const TokenProperties& token = match.game().GetToken(0, 0);
    EXPECT_TRUE(token.IsInFinish());
    EXPECT_EQ(token.HomeIndex(), 5);
    EXPECT_EQ(match.game().FinishedTokenCount()[0], 1);
    EXPECT_EQ(match.game().Board().InSlot(0, 5).ToVector(), std::vector<int>{0});
    EXPECT_TRUE(match.game().Board().InSlot(0, c.slot).Empty());
    match.Run(2.0);
    EXPECT_EQ(match.SoundsPlayed(tap + 0.01).back().second, "get_home");
    EXPECT_EQ(FinishCounter(match), nullptr) << "one finished token has no counter";
  }
}

// Token 1 goes from slot 3 by 2 and token 2 from slot 1 by 4, both to slot 5; one counter object
// serves both moves.
TEST(MatchHome, TheFinishCounterComesWithTheSecondFinisherAndCountsTheThirdLate) {
  MatchSession match(&kAlone);
  match.Open();
  match.PutInHome(0, 0, 5);
  match.PutInHome(0, 1, 3);
  match.PutInHome(0, 2, 1);
  const double second = match.Move(0, 1, 2);
  const GameObject* counter = FinishCounter(match);
  ASSERT_NE(counter, nullptr) << "made at once, shown later";
  EXPECT_FALSE(counter->ActiveSelf());
  EXPECT_EQ(counter->text()->Text(), "2");
  ASSERT_TRUE(match.RunUntil([&] { return FinishCounter(match)->ActiveSelf(); }, 3.0));
  ExpectAt(match.Now(), second + FinishCounterDelay(2), "the counter shows");

  match.RunUntil([&] { return match.DiceTappable(0); }, 3.0);
  const double third = match.Move(0, 2, 4);
  // The third token has finished in the rules by now, but the text changes only after the delay, 4
  // * 0.375 + 0.48 = 1.98 s.
  EXPECT_EQ(FinishCounter(match)->text()->Text(), "2");
  ASSERT_TRUE(match.RunUntil([&] { return FinishCounter(match)->text()->Text() == "3"; }, 3.0));
  ExpectAt(match.Now(), third + FinishCounterDelay(4), "the counter shows three");
  EXPECT_EQ(match.session().Select("Game.tokenHomeCountParent")->ChildCount(), 1);
}

struct WinCase {
  std::string name;
  int from;  // a track field, or -1 for slot 1 of the column
  int face;
  double winnerAfter;
};

TEST(MatchHome, TheFourthFinisherEndsTheMatchAndTheWinnerIsShownAfterTheMovesDelay) {
  // From field 0 a six runs through slots 0 to 5, and the window is due after 6 * 0.5 + 0.7 + 0.8
  // = 4.5 s. From slot 1 a 4 reaches the finish, and it is due after 4 * 0.3 + 0.6 + 0.8 = 2.6 s.
  for (const WinCase& c : {WinCase{"from the track", 0, 6, Single(6 * 0.5F + 0.7F) + 0.8},
                           WinCase{"inside the column", -1, 4, Single(4 * 0.3F + 0.6F) + 0.8}}) {
    MatchSession match(&kTwo);
    match.Open();
    for (int t = 0; t < 3; ++t) match.PutInHome(0, t, 5);
    if (c.from >= 0) {
      match.PutOnTrack(0, 3, c.from, true);
    } else {
      match.PutInHome(0, 3, 1);
    }
    match.session().Prefs().SetInt(kDiceSaveKey, 1111);
    const double tap = match.Move(0, 3, c.face);
    Game& game = match.game();
    EXPECT_TRUE(game.IsFinished()) << c.name;
    EXPECT_EQ(game.FinishedTokenCount()[0], 4) << c.name;
    EXPECT_FALSE(match.session().Select("Game.pauseButton")->button()->Interactable()) << c.name;
    EXPECT_FALSE(HasSavedMatch(match.session().Prefs())) << c.name;

    GameObject& window = *match.session().Select("GameUI.winnerWindow");
    ASSERT_TRUE(match.RunUntil([&] { return window.ActiveSelf(); }, 6.0)) << c.name;
    ExpectAt(match.Now(), tap + c.winnerAfter, c.name);
    EXPECT_EQ(match.session().engine().Clock().TimeScale(), 0.0F) << c.name;
    EXPECT_EQ(match.SoundsPlayed(tap + 0.01).back().second, "player_wins") << c.name;
    EXPECT_FALSE(HasSavedMatch(match.session().Prefs())) << c.name << ": nothing saved since";
  }
}

TEST(MatchHome, AfterTheWinTheHandOverStillComesButItsThrowEndsAtOnce) {
  MatchSession match(&kTwo);
  match.Open();
  for (int t = 0; t < 3; ++t) match.PutInHome(0, t, 5);
  match.PutInHome(0, 3, 1);
  const double tap = match.Move(0, 3, 4);
  ASSERT_TRUE(match.RunUntil([&] { return match.DiceTappable(1); }, 3.0));
  ExpectAt(match.Now(), tap + testing::HandOverWait(4), "the next seat's turn");
  const double thrown = match.TapDice(1);
  match.Run(0.4);
  for (const auto& [time, clip] : match.SoundsPlayed(thrown)) {
    EXPECT_NE(clip, "dice_roll") << "at " << time << ": the throw after the win is not heard";
  }
  EXPECT_TRUE(match.Sprites(match.Dice(1)).empty()) << "no frames and no face";
  EXPECT_FALSE(match.DiceTappable(1));
  EXPECT_FALSE(match.DiceBlinking(1));
  // The window is due 2.6 s after the tap. Being earlier shows that the throw was silenced by the
  // won match and not by the clock stopping with the window.
  EXPECT_LT(match.Now(), tap + 4 * 0.3 + 0.6 + 0.8) << "all before the winner window";
}

}  // namespace
}  // namespace homeward
