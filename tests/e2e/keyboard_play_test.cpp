// The shipped game played from the keyboard: SDL key events through the input router into the
// real menu and match screens, on the headless engine with a window of the offscreen driver.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "core/core.h"
#include "e2e/windowed_router.h"
#include "persistence/saved_match_keys.h"
#include "scenario/match_session.h"
#include "support/test_session.h"

namespace homeward {
namespace {

using testing::MatchSession;
using testing::Roster;
constexpr int pc = Core::pc;
constexpr int ai = Core::ai;
constexpr int none = Core::none;

// Two throws in a row: a six, after which any token may leave the yard, and a two, which can move
// just the token already on the board.
TEST(KeyboardPlay, SpaceOrEnterThrowsThePersonsDiceAndANumberKeyMovesThatMovableToken) {
  const Roster roster{pc, ai, none, none};
  MatchSession match(&roster);
  match.Open();
  Windowed keys(match.session());
  ASSERT_TRUE(match.DiceTappable(0));

  // Settles what the next throw shows, so the test does not depend on chance.
  match.QueueDice(6);
  keys.Frame([&] { keys.Key(SDL_SCANCODE_SPACE); });
  EXPECT_FALSE(match.DiceTappable(0)) << "thrown";
  // Lets the throw play out; the tokens can be chosen after it.
  match.Run(1.0);
  for (int t = 0; t < 4; ++t) ASSERT_TRUE(match.TokenTappable(0, t)) << "a six frees any token";
  // Keys count from 1 and tokens from 0, so key 3 stands for token 2.
  keys.Frame([&] { keys.Key(SDL_SCANCODE_3); });
  match.Run(1.0);
  EXPECT_TRUE(match.game().GetToken(0, 2).IsOnBoard()) << "3 picked the third token";
  for (int t : {0, 1, 3}) EXPECT_FALSE(match.game().GetToken(0, t).IsOnBoard()) << t;

  // The six throws again: Enter does it as well; a token that cannot move ignores its key.
  ASSERT_TRUE(match.DiceTappable(0));
  match.QueueDice(2);
  keys.Frame([&] { keys.Key(SDL_SCANCODE_RETURN); });
  match.Run(1.0);
  ASSERT_TRUE(match.TokenTappable(0, 2));
  ASSERT_FALSE(match.TokenTappable(0, 0)) << "a two leaves the yard shut";
  // Key 1 is token 0, still in the yard. If the key had been obeyed, the choice would be over and
  // token 2 no longer tappable.
  keys.Frame([&] { keys.Key(SDL_SCANCODE_1); });
  match.Run(0.1);
  EXPECT_TRUE(match.TokenTappable(0, 2)) << "the key of a token in the yard moved nothing";
  // The number keys of the keypad work like those of the main row.
  keys.Frame([&] { keys.Key(SDL_SCANCODE_KP_3); });
  match.Run(0.1);
  EXPECT_FALSE(match.TokenTappable(0, 2)) << "moved";
}

GameObject& KeyCap(MatchSession& match, int seat, int token) {
  // The field name counts seats from 1 while the index counts tokens from 0: seat 0 with token 2
  // gives "Game.p1TokenKeys[2]".
  return *match.session().Select("Game.p" + std::to_string(seat + 1) + "TokenKeys[" +
                                 std::to_string(token) + "]");
}

TEST(KeyboardPlay, TabShiftTabAndTheArrowsMoveTheFocusOverTheMarkedTokensAndEnterMovesIt) {
  const Roster roster{pc, ai, none, none};
  MatchSession match(&roster);
  match.Open();
  Windowed keys(match.session());
  match.QueueDice(6);
  keys.Frame([&] { keys.Key(SDL_SCANCODE_SPACE); });
  match.Run(1.0);
  ASSERT_TRUE(match.TokenTappable(0, 0));
  EXPECT_EQ(match.game().KeyFocus(), 0) << "the thrower is on the keyboard: focus on the first";
  for (int t = 0; t < 4; ++t) EXPECT_TRUE(KeyCap(match, 0, t).ActiveInHierarchy()) << t;

  struct Step {
    SDL_Scancode code;
    Uint16 modifiers;
    // The token that has the focus after the key.
    int focus;
  };
  // Each step starts where the one before it ended, so their order matters. From 0 the focus goes
  // 1, 2, 1, 0, then Up wraps round to 3, Down wraps back to 0, and the last Down leaves it on 1.
  const Step steps[] = {
      {SDL_SCANCODE_TAB, KMOD_NONE, 1},  {SDL_SCANCODE_RIGHT, KMOD_NONE, 2},
      {SDL_SCANCODE_LEFT, KMOD_NONE, 1}, {SDL_SCANCODE_TAB, KMOD_LSHIFT, 0},
      {SDL_SCANCODE_UP, KMOD_NONE, 3},   {SDL_SCANCODE_DOWN, KMOD_NONE, 0},
      {SDL_SCANCODE_DOWN, KMOD_NONE, 1},
  };
  for (const Step& step : steps) {
    keys.Frame([&] { keys.Key(step.code, 0, step.modifiers); });
    EXPECT_EQ(match.game().KeyFocus(), step.focus) << SDL_GetScancodeName(step.code);
  }
  // The focus is on token 1, not on the first, so the move shows that Enter follows the focus.
  keys.Frame([&] { keys.Key(SDL_SCANCODE_RETURN); });
  match.Run(1.0);
  EXPECT_TRUE(match.game().GetToken(0, 1).IsOnBoard()) << "Enter moved the focused token";
  for (int t : {0, 2, 3}) EXPECT_FALSE(match.game().GetToken(0, t).IsOnBoard()) << t;

  // The six throws again, and Enter does it while the dice waits.
  ASSERT_TRUE(match.DiceTappable(0));
  match.QueueDice(3);
  // No time is run after this key: the dice must stop being tappable within the frame of the
  // press.
  keys.Frame([&] { keys.Key(SDL_SCANCODE_RETURN); });
  EXPECT_FALSE(match.DiceTappable(0)) << "thrown";
}

TEST(KeyboardPlay, AClickTakesTheNumbersAndTheFocusAway) {
  const Roster roster{pc, ai, none, none};
  MatchSession match(&roster);
  match.Open();
  Windowed keys(match.session());
  match.QueueDice(6);
  // Throwing with a key is what brings up the number on each token, which the click then has to
  // take away.
  keys.Frame([&] { keys.Key(SDL_SCANCODE_SPACE); });
  match.Run(1.0);
  ASSERT_TRUE(KeyCap(match, 0, 2).ActiveInHierarchy());
  // A click on the board where nothing answers still says that the mouse is in use.
  keys.Frame([&] {
    keys.Mouse(SDL_MOUSEBUTTONDOWN, 0, 0);
    keys.Mouse(SDL_MOUSEBUTTONUP, 0, 0);
  });
  // One more frame, so that the game has taken in the click before its numbers are checked.
  match.session().RunFrames(1);
  EXPECT_FALSE(KeyCap(match, 0, 2).ActiveInHierarchy());
  // A focus of -1 means that no token has it.
  EXPECT_EQ(match.game().KeyFocus(), -1);
  EXPECT_TRUE(match.TokenTappable(0, 2)) << "the choice stays open for the mouse";
}

// One window at a time: SDL is set up and taken down with each.
TEST(KeyboardPlay, TheKeysLeaveTheComputersDiceAlone) {
  // The computer has seat 0 and the person seat 1, and the person begins, so one throw is needed
  // to pass the turn on.
  const Roster roster{ai, pc, none, none};
  MatchSession match(&roster);
  match.Open();
  Windowed keys(match.session());
  ASSERT_EQ(match.game().CurrentPlayer(), 1);
  match.Throw(1, 3);  // no token can leave the yard: the computer's turn comes
  ASSERT_TRUE(match.RunUntil([&] { return match.game().CurrentPlayer() == 0; }, 5.0));
  // Taps are compared by number before and after, since the trace keeps those made earlier.
  const size_t before = testing::LinesOf(match.session(), "tap").size();
  keys.Frame([&] { keys.Key(SDL_SCANCODE_SPACE); });
  EXPECT_EQ(testing::LinesOf(match.session(), "tap").size(), before)
      << "the computer throws its dice itself";
}

TEST(KeyboardPlay, UnderThePauseEnterResumesAndTheDiceStaysStill) {
  // Both seats are people, so an unwanted throw could not be put down to the computer.
  const Roster people{pc, pc, none, none};
  MatchSession paused(&people);
  paused.Open();
  Windowed pausedKeys(paused.session());
  // Escape opens the pause here; the keys after it are meant for the pause first.
  pausedKeys.Frame([&] { pausedKeys.Key(SDL_SCANCODE_ESCAPE); });
  pausedKeys.Frame([&] { pausedKeys.Key(SDL_SCANCODE_SPACE); });
  EXPECT_TRUE(paused.DiceTappable(0)) << "no throw under the pause";
  pausedKeys.Frame([&] { pausedKeys.Key(SDL_SCANCODE_RETURN); });
  EXPECT_EQ(testing::LinesOf(paused.session(), "tap").back()["object"], "Canvas/Resume")
      << "Enter resumes";
  // The same key again, now that the pause is closed, goes to the dice.
  pausedKeys.Frame([&] { pausedKeys.Key(SDL_SCANCODE_RETURN); });
  EXPECT_FALSE(paused.DiceTappable(0)) << "and then throws";
}

TEST(KeyboardPlay, EnterOnTheMenuPlaysOrContinuesAndDoesNothingUnderTheQuitQuestion) {
  struct Case {
    const char* what;
    bool saved;
    bool quitAsked;
    const char* tapped;  // nothing when empty
  };
  const Case cases[] = {
      {"no saved match", false, false, "Canvas/Actions/Play"},
      {"a saved match", true, false, "Canvas/Actions/Continue"},
      {"the quit question", false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A match that has begun is saved, and the menu offers to continue it.
    MatchSession match;
    // Each case has a session of its own, so the saved match of one is not seen by the others.
    if (c.saved) {
      match.Open();
      match.Throw(0, 3);
      match.Run(3.0);
      // Makes sure the match was really saved; otherwise the menu would not offer to continue and
      // the case would fail for another reason.
      ASSERT_TRUE(HasSavedMatch(match.session().Prefs()));
    }
    HeadlessSession* session = &match.session();
    session->LoadScreen("menu");
    session->RunFrames(2);
    Windowed keys(*session);
    // On the menu Escape brings up the quit question, which must keep Enter from the buttons
    // beneath.
    if (c.quitAsked) keys.Frame([&] { keys.Key(SDL_SCANCODE_ESCAPE); });
    const size_t before = testing::LinesOf(*session, "tap").size();
    keys.Frame([&] { keys.Key(SDL_SCANCODE_RETURN); });
    auto taps = testing::LinesOf(*session, "tap");
    // Drops the taps from before Enter, such as those of a match played to get it saved.
    taps.erase(taps.begin(), taps.begin() + static_cast<std::ptrdiff_t>(before));
    if (*c.tapped == '\0') {
      EXPECT_TRUE(taps.empty());
    } else {
      // An assertion that stops the test, because the next line reads the first element.
      ASSERT_EQ(taps.size(), 1U);
      EXPECT_EQ(taps[0]["object"], c.tapped);
    }
  }
}

}  // namespace
}  // namespace homeward
