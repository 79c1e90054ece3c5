// A person's choice from the keyboard: the key numbers on the marked tokens while the keyboard
// is in use, and the focus that the navigation keys move over them and take.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match_session.h"

namespace homeward {
namespace {

using testing::MatchSession;
using testing::Roster;

constexpr int pc = Core::pc;
constexpr int ai = Core::ai;
constexpr int none = Core::none;

GameObject& Part(MatchSession& match, const char* field, int seat, int token) {
  return *match.session().Select("Game.p" + std::to_string(seat + 1) + field + "[" +
                                 std::to_string(token) + "]");
}
bool KeyShown(MatchSession& match, int seat, int token) {
  return Part(match, "TokenKeys", seat, token).ActiveInHierarchy();
}
// The tokens of the seat whose focus ring is in view.
std::vector<int> FocusShown(MatchSession& match, int seat) {
  std::vector<int> shown;
  for (int t = 0; t < 4; ++t) {
    if (Part(match, "TokenFocus", seat, t).ActiveInHierarchy()) shown.push_back(t);
  }
  return shown;
}
void Press(MatchSession& match, NavigationKey key) {
  match.session().Key(key);
  match.session().RunFrames(1);
}
// A throw as the keyboard makes it: Space reaches the dice as a press, not as a tap.
void KeyThrow(MatchSession& match, int seat, int face) {
  match.QueueDice(face);
  match.game().ThrowDice(seat);
  match.Run(0.35);
}

TEST(MatchKeys, EachMarkedTokenShowsItsOwnNumberOnlyWhileTheKeyboardIsInUse) {
  MatchSession match;
  match.Open();
  match.PutOnTrack(0, 1, 30, false);
  match.Throw(0, 4);  // only the token out may move
  EXPECT_FALSE(KeyShown(match, 0, 1)) << "a tapped dice: no keyboard yet";
  EXPECT_TRUE(FocusShown(match, 0).empty());

  Press(match, NavigationKey::Next);
  EXPECT_TRUE(match.session().engine().KeyboardInUse());
  EXPECT_TRUE(KeyShown(match, 0, 1));
  EXPECT_EQ(Part(match, "TokenKeys", 0, 1).text()->Text(), "2") << "the key that moves it";
  for (int t : {0, 2, 3}) EXPECT_FALSE(KeyShown(match, 0, t)) << "unmarked token " << t;
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(Part(match, "TokenKeys", 0, t).text()->Text(), std::to_string(t + 1));
  }

  // A tap (here on the pause and back) puts the keyboard out of use again.
  ASSERT_TRUE(match.session().Tap("Canvas/PauseButton"));
  match.session().RunFrames(1);
  ASSERT_TRUE(match.session().Tap("Canvas/Resume"));
  match.session().RunFrames(1);
  EXPECT_FALSE(match.session().engine().KeyboardInUse());
  EXPECT_FALSE(KeyShown(match, 0, 1));
  EXPECT_TRUE(FocusShown(match, 0).empty());
  EXPECT_TRUE(match.TokenTappable(0, 1)) << "the choice is still open";
}

TEST(MatchKeys, TheFocusGoesRoundTheMarkedTokensBothWaysAndEnterMovesTheFocusedOne) {
  MatchSession match;
  match.Open();
  Press(match, NavigationKey::Next);  // on the keyboard from the start; nothing to choose yet
  EXPECT_EQ(match.game().KeyFocus(), -1);
  KeyThrow(match, 0, 6);  // a six frees any token: all four are marked
  EXPECT_EQ(FocusShown(match, 0), std::vector<int>{0}) << "the first choice, at once";

  struct Step {
    NavigationKey key;
    int focus;
  };
  const Step steps[] = {{NavigationKey::Next, 1},     {NavigationKey::Next, 2},
                        {NavigationKey::Next, 3},     {NavigationKey::Next, 0},
                        {NavigationKey::Previous, 3}, {NavigationKey::Previous, 2}};
  for (const Step& step : steps) {
    Press(match, step.key);
    EXPECT_EQ(match.game().KeyFocus(), step.focus);
    EXPECT_EQ(FocusShown(match, 0), std::vector<int>{step.focus}) << "one ring, on it";
  }
  Press(match, NavigationKey::Take);
  match.Run(1.0);
  EXPECT_TRUE(match.game().GetToken(0, 2).IsOnBoard()) << "the focused token left the yard";
  for (int t : {0, 1, 3}) EXPECT_FALSE(match.game().GetToken(0, t).IsOnBoard()) << t;
  EXPECT_TRUE(FocusShown(match, 0).empty()) << "the markers went with the move";
  EXPECT_EQ(match.game().KeyFocus(), -1);
}

TEST(MatchKeys, TheFirstEnterAfterATapShowsTheFocusAndTheSecondMoves) {
  MatchSession match;
  match.Open();
  match.Throw(0, 6);
  Press(match, NavigationKey::Take);
  EXPECT_EQ(FocusShown(match, 0), std::vector<int>{0});
  EXPECT_TRUE(match.TokenTappable(0, 0)) << "nothing moved on a focus not yet seen";
  Press(match, NavigationKey::Take);
  match.Run(1.0);
  EXPECT_TRUE(match.game().GetToken(0, 0).IsOnBoard());
}

TEST(MatchKeys, AStackIsOneChoiceUnderTheNumberOnTopOfIt) {
  MatchSession match;
  match.Open();
  match.PutOnTrack(0, 0, 20, false);
  match.PutOnTrack(0, 2, 20, false);
  match.PutOnTrack(0, 3, 33, false);
  match.Throw(0, 2);
  for (int t : {0, 2, 3}) ASSERT_TRUE(match.TokenTappable(0, t)) << t;
  Press(match, NavigationKey::Next);
  // Tokens 0 and 2 share field 20, where 2 is drawn over 0 with its number.
  EXPECT_EQ(match.game().KeyFocus(), 2);
  Press(match, NavigationKey::Next);
  EXPECT_EQ(match.game().KeyFocus(), 3);
  Press(match, NavigationKey::Next);
  EXPECT_EQ(match.game().KeyFocus(), 2) << "round again, past the covered token";
}

TEST(MatchKeys, UnderThePauseTheKeysLeaveTheTokensAlone) {
  MatchSession match;
  match.Open();
  match.Throw(0, 6);
  Press(match, NavigationKey::Next);
  ASSERT_EQ(match.game().KeyFocus(), 0) << "the first key shows the focus on the first choice";
  match.session().engine().QueueBack();
  match.session().RunFrames(1);
  Press(match, NavigationKey::Next);
  Press(match, NavigationKey::Take);
  match.Run(1.0);
  EXPECT_EQ(match.game().KeyFocus(), 0);
  for (int t = 0; t < 4; ++t) EXPECT_TRUE(match.TokenTappable(0, t)) << "nothing moved: " << t;
}

TEST(MatchKeys, AComputersTurnOffersNoChoiceToTheKeys) {
  const Roster roster{ai, pc, none, none};
  MatchSession match(&roster);
  match.Open();
  Press(match, NavigationKey::Next);
  match.Throw(1, 3);  // nothing leaves the yard: the computer's turn comes
  match.QueueDice(6);
  ASSERT_TRUE(match.RunUntil([&] { return match.game().Board().HasTokensOut(0); }, 5.0));
  for (int t = 0; t < 4; ++t) EXPECT_FALSE(KeyShown(match, 0, t)) << t;
  EXPECT_TRUE(FocusShown(match, 0).empty());
}

}  // namespace
}  // namespace homeward
