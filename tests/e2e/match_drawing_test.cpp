// How the match screen's pieces come out on the canvas, from the shipped layout, through the
// scene walk the renderer draws from.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/core.h"
#include "platform/sdl/scene_walk.h"
#include "scenario/match_session.h"

namespace homeward {
namespace {

using testing::MatchSession;

const DrawItem* ItemOf(const std::vector<DrawItem>& items, const GameObject& object) {
  for (const DrawItem& item : items) {
    if (item.object == &object) return &item;
  }
  return nullptr;
}

// The share of a disc's area that lies inside another disc, counted on a fine grid.
double CoveredShare(Vector2 centre, float radius, Vector2 coverCentre, float coverRadius) {
  int inside = 0;
  int covered = 0;
  constexpr int kSteps = 80;
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      const Vector2 point{centre.x - radius + 2 * radius * static_cast<float>(i) / kSteps,
                          centre.y - radius + 2 * radius * static_cast<float>(j) / kSteps};
      if ((point - centre).SqrMagnitude() > radius * radius) continue;
      ++inside;
      if ((point - coverCentre).SqrMagnitude() <= coverRadius * coverRadius) ++covered;
    }
  }
  return static_cast<double>(covered) / inside;
}

// A token is a disc in its seat's colour with its seat's shape in the middle, about a third of
// its width across; the counter is a round badge. The badge may lean on the token's rim, but the
// shape stays clear and most of the colour shows.
TEST(MatchDrawing, AStackCounterLeavesTheTokensShapeAndMostOfItsColourInView) {
  MatchSession match;
  match.Open();
  match.PutOnTrack(0, 0, 20, false);
  match.PutOnTrack(0, 1, 18, false);
  match.Move(0, 1, 2);
  match.Run(2.5);
  const GameObject* counters = match.game().TrackCounters();
  ASSERT_EQ(counters->ChildCount(), 1);
  ASSERT_TRUE(counters->Child(0)->ActiveSelf());

  std::vector<DrawItem> items;
  CollectDrawItems(match.session().engine().ScreenRoots(), match.session().engine().Survivors(),
                   items);
  const DrawItem* counter = ItemOf(items, *counters->Child(0));
  const DrawItem* token = ItemOf(items, match.Token(0, 0));
  ASSERT_NE(counter, nullptr);
  ASSERT_NE(token, nullptr);
  const float tokenRadius = token->size.x * 0.44F;
  const float shapeRadius = token->size.x * 0.16F;
  const float badgeRadius = std::min(counter->size.x, counter->size.y) / 2;
  EXPECT_EQ(CoveredShare(token->centre, shapeRadius, counter->centre, badgeRadius), 0.0)
      << "the seat's shape";
  EXPECT_LT(CoveredShare(token->centre, tokenRadius, counter->centre, badgeRadius), 0.25)
      << "the seat's colour";
  EXPECT_GT(counter->centre.y, token->centre.y) << "above the stack, where it is looked for";
}

// Under the winner window, and under the pause, everything of the match is behind the blackout:
// the board with its lifted tokens and counters, and every seat, lit or not.
TEST(MatchDrawing, TheBlackoutCoversTheWholeMatchWhateverItsOrders) {
  const testing::Roster roster{Core::ai, Core::none, Core::ai, Core::none};
  MatchSession match(&roster);
  match.Open();
  match.Run(3.0);
  match.game().FinishGame(0, 0.0F);
  match.Run(2.0);
  const GameObject* blackout = match.session().engine().FindPath("Canvas/Blackout");
  ASSERT_TRUE(blackout->ActiveInHierarchy());
  std::vector<DrawItem> items;
  CollectDrawItems(match.session().engine().ScreenRoots(), match.session().engine().Survivors(),
                   items);
  const DrawItem* cover = ItemOf(items, *blackout);
  ASSERT_NE(cover, nullptr);
  for (const char* path : {"Canvas/Board", "Canvas/Seats", "Canvas/PauseButton"}) {
    std::vector<const GameObject*> under{match.session().engine().FindPath(path)};
    for (size_t i = 0; i < under.size(); ++i) {
      for (const auto& child : under[i]->Children()) under.push_back(child.get());
    }
    for (const GameObject* object : under) {
      const DrawItem* item = ItemOf(items, *object);
      if (item == nullptr) continue;
      EXPECT_LT(item, cover) << object->Path() << " is drawn over the blackout";
    }
  }
}

// The first match's hint stands over the board's tokens and counters, beside the dice it speaks
// of and clear of the pause button, and the pause's blackout covers it as it covers the dice.
TEST(MatchDrawing, TheFirstThrowHintLiesOverTheBoardAndUnderTheBlackout) {
  const testing::Roster roster{Core::pc, Core::pc, Core::pc, Core::pc};
  for (int seat = 0; seat < 4; ++seat) {
    SCOPED_TRACE(seat);
    MatchSession match(&roster);
    match.Open();
    GameObject* bubble =
        match.session().engine().FindPath("Canvas/ThrowHint/P" + std::to_string(seat + 1));
    bubble->SetActive(true);
    GameObject* blackout = match.session().engine().FindPath("Canvas/Blackout");
    blackout->SetActive(true);
    std::vector<DrawItem> items;
    CollectDrawItems(match.session().engine().ScreenRoots(), match.session().engine().Survivors(),
                     items);
    const DrawItem* hint = ItemOf(items, *bubble);
    ASSERT_NE(hint, nullptr);
    EXPECT_LT(hint, ItemOf(items, *blackout));
    EXPECT_GT(hint, ItemOf(items, match.Token(seat, 0))) << "over the tokens";
    auto overlaps = [](const DrawItem& a, const DrawItem& b) {
      return std::abs(a.centre.x - b.centre.x) * 2 < a.size.x + b.size.x &&
             std::abs(a.centre.y - b.centre.y) * 2 < a.size.y + b.size.y;
    };
    for (const char* path : {"Canvas/PauseButton", "Canvas/Seats/P1/Badge", "Canvas/Seats/P2/Badge",
                             "Canvas/Seats/P3/Badge", "Canvas/Seats/P4/Badge"}) {
      const DrawItem* other = ItemOf(items, *match.session().engine().FindPath(path));
      ASSERT_NE(other, nullptr);
      EXPECT_FALSE(overlaps(*hint, *other)) << path;
    }
    const DrawItem* canvas = ItemOf(items, *match.session().engine().FindPath("Canvas"));
    EXPECT_LE(std::abs(hint->centre.x) + hint->size.x / 2, canvas->size.x / 2) << "on screen";
  }
}

}  // namespace
}  // namespace homeward
