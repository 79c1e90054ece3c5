#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "persistence/settings_keys.h"
#include "scenario/match_session.h"

namespace homeward {
namespace {

using testing::MatchSession;
using testing::Roster;

std::string Bubble(int seat) {
  return "Canvas/ThrowHint/P" + std::to_string(seat + 1);
}

bool Shown(MatchSession& match, const std::string& path) {
  const GameObject* object = match.session().engine().FindPath(path);
  EXPECT_NE(object, nullptr) << path;
  return object != nullptr && object->ActiveInHierarchy();
}

// Which seats' bubbles show.
std::string Bubbles(MatchSession& match) {
  std::string shown;
  for (int seat = 0; seat < 4; ++seat) shown += Shown(match, Bubble(seat)) ? '1' : '0';
  return shown;
}

// On a device where nobody has thrown yet, the first person to play is told at their dice; the
// bubble goes with the throw, and the store keeps that it was shown.
TEST(FirstThrowHint, TheFirstPersonToPlayIsToldAtTheirDiceUntilTheyThrow) {
  struct Case {
    Roster roster;
    int person;  // the seat that plays first, and the only one told
  };
  const Case cases[] = {
      {{Core::pc, Core::ai, Core::ai, Core::ai}, 0},
      {{Core::pc, Core::pc, Core::none, Core::none}, 0},
      {{Core::none, Core::ai, Core::pc, Core::ai}, 2},
      {{Core::ai, Core::pc, Core::none, Core::pc}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.person);
    MatchSession match(&c.roster);
    match.Open();
    std::string expected = "0000";
    expected[static_cast<size_t>(c.person)] = '1';
    EXPECT_EQ(Bubbles(match), expected);
    const GameObject* text = match.session().engine().FindPath(Bubble(c.person) + "/Text");
    EXPECT_EQ(text->text()->Text(), "Tap your dice to throw");
    match.Run(5.0);
    EXPECT_EQ(Bubbles(match), expected) << "it waits for the throw";
    EXPECT_FALSE(match.session().Prefs().HasKey(kThrowHintShownKey));

    match.Throw(c.person, 3);
    EXPECT_EQ(Bubbles(match), "0000");
    EXPECT_EQ(match.session().Prefs().GetInt(kThrowHintShownKey), 1);
    // The next persons' turns, and this one's again, come without it.
    for (int turn = 0; turn < 6; ++turn) {
      match.Run(3.0);
      for (int seat = 0; seat < 4; ++seat) {
        if (match.DiceTappable(seat)) match.Throw(seat, 2);
      }
      EXPECT_EQ(Bubbles(match), "0000");
    }
  }
}

TEST(FirstThrowHint, ADeviceWhereSomeoneHasThrownShowsItNoMore) {
  MatchSession match;
  match.session().Prefs().SetInt(kThrowHintShownKey, 1);
  match.Open();
  match.Run(2.0);
  EXPECT_EQ(Bubbles(match), "0000");
  EXPECT_EQ(match.session().Dump("throwHint").value()["done"], true);
}

// A match left before the first throw has not told anyone anything yet: the next one tells.
TEST(FirstThrowHint, AMatchLeftBeforeTheFirstThrowLeavesTheHintDue) {
  MatchSession match;
  match.Open();
  ASSERT_EQ(Bubbles(match), "1000");
  ASSERT_TRUE(match.session().Tap("Canvas/PauseButton"));
  match.session().RunFrames(1);
  EXPECT_EQ(Bubbles(match), "1000") << "under the pause, behind its blackout";
  ASSERT_TRUE(match.session().Tap("Canvas/Home"));
  match.session().RunFrames(2);
  ASSERT_EQ(match.session().engine().CurrentScreen(), 0);
  EXPECT_FALSE(ThrowHintShown(match.session().Prefs()));
  match.session().LoadScreen("match");
  match.session().RunFrames(1);
  EXPECT_EQ(Bubbles(match), "1000");
}

}  // namespace
}  // namespace homeward
