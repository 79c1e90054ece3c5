// How the match screen's pieces come out on the canvas, from the shipped layout, through the
// scene walk the renderer draws from.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/core.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/scene_walk.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sprite_sources.h"
#include "scenario/match_session.h"
#include "screens/game_ui.h"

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

// The relative luminance of an sRGB colour, channels from 0 to 1, and the contrast ratio of two,
// as the web's accessibility guidelines define them.
double Luminance(double r, double g, double b) {
  auto linear = [](double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}
double Contrast(double first, double second) {
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The winner window drawn by the renderer from the shipped layout and sprites, with its two
// lines emptied: every pixel of the window under them against the colour they take for the seat.
TEST(MatchDrawing, TheWinnersLinesStandAtLeastFourAndAHalfToOneOnTheWindowInEverySeatColour) {
  for (int seat = 0; seat < 4; ++seat) {
    SCOPED_TRACE("seat " + std::to_string(seat));
    MatchSession match;
    match.Open();
    auto* overlay = dynamic_cast<GameUI*>(match.session().engine().FindBehaviour("GameUI"));
    overlay->ShowWinnerScreen(seat);
    std::vector<GameObject*> lines{match.session().Select("GameUI.winnerNameText_"),
                                   match.session().Select("GameUI.winsText_")};
    for (GameObject* line : lines) line->text()->SetText("");

    constexpr int kWidth = 720;
    constexpr int kHeight = 1280;
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32));
    RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    const SpriteSources sprites =
        SpriteSources::Load(std::filesystem::path(HOMEWARD_ASSETS) / "sprites");
    Fonts fonts(FindFontFiles());
    std::vector<DrawItem> items;
    CollectDrawItems(match.session().engine().ScreenRoots(), match.session().engine().Survivors(),
                     items);
    const CanvasView view = FitCanvas(kWidth, kHeight);
    SceneRenderer(*renderer, sprites, fonts, [](std::string_view line) {
      ADD_FAILURE() << line;
    }).Draw(items, view, {});
    SDL_RenderPresent(renderer.get());

    for (const GameObject* line : lines) {
      const DrawItem* item = ItemOf(items, *line);
      ASSERT_NE(item, nullptr) << line->Path();
      const Color ink = line->text()->GetColor();
      const double inkLuminance = Luminance(ink.r, ink.g, ink.b);
      double worst = 100.0;
      const int x0 = static_cast<int>(view.PixelX(item->centre.x - item->size.x / 2));
      const int x1 = static_cast<int>(view.PixelX(item->centre.x + item->size.x / 2));
      const int y0 = static_cast<int>(view.PixelY(item->centre.y + item->size.y / 2));
      const int y1 = static_cast<int>(view.PixelY(item->centre.y - item->size.y / 2));
      for (int y = y0; y < y1; ++y) {
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = x0; x < x1; ++x) {
          const Uint8* p = row + x * 4;
          worst = std::min(
              worst, Contrast(inkLuminance, Luminance(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0)));
        }
      }
      EXPECT_GE(worst, 4.5) << line->Path();
    }
  }
}

}  // namespace
}  // namespace homeward
