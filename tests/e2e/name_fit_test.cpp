// Names typed up to the name fields' limit, in the widest letters each language has, stand
// inside their labels on the match screen as the real renderer draws them: on the seat plates
// and in the winner window, at every size the window may give the canvas. The renderer finds
// each text's size by measuring it with SDL_ttf; a size that is only estimated from the
// width at the layout's size comes out a pixel or a few too wide at many scales.

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/core.h"
#include "persistence/settings_keys.h"
#include "platform/game_object.h"
#include "platform/sdl/canvas_view.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/scene_walk.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sprite_sources.h"
#include "screens/game_ui.h"
#include "support/test_session.h"

namespace homeward {
namespace {

// Fourteen letters typed, in the order of the language list; the fields keep twelve of them.
// Each is made of the widest capitals of its language in the game's typeface.
constexpr std::array<const char*, 7> kTyped{
    "WWWWWWWWWWWWWW",  // English
    "WÖWÖWÖWÖWÖWÖWÖ",  // German
    "WÑWÑWÑWÑWÑWÑWÑ",  // Spanish
    "ŒŒŒŒŒŒŒŒŒŒŒŒŒŒ",  // French
    "MWMWMWMWMWMWMW",  // Italian
    "WÕWÕWÕWÕWÕWÕWÕ",  // Portuguese
    "ЩЩЩЩЩЩЩЩЩЩЩЩЩЩ",  // Russian
};

// The first twelve code points.
std::string Kept(const std::string& typed) {
  return LimitCodePoints(typed, 12);
}

// Canvas sizes from a small phone to a large monitor, portrait and landscape: the canvas is
// scaled by every factor from about 0.37 to 2, a few hundred of them.
std::vector<SDL_Point> Outputs() {
  std::vector<SDL_Point> outputs;
  for (int height = 480; height <= 2560; height += 8) outputs.push_back({height * 9 / 16, height});
  for (int height = 480; height <= 1440; height += 24) outputs.push_back({height * 16 / 9, height});
  return outputs;
}

// The match screen with every seat named by typing `typed` into the menu's fields, the winner
// window showing seat 0.
std::unique_ptr<HeadlessSession> MatchWithTypedNames(int language, const std::string& typed) {
  auto session = testing::MakeSession(0.05);
  session->Prefs().SetInt("language", language);
  for (int seat = 0; seat < 4; ++seat) StorePlayerType(session->Prefs(), seat, Core::pc);
  session->LoadScreen("menu");
  session->RunFrames(1);
  for (int seat = 0; seat < 4; ++seat) {
    EXPECT_TRUE(session->Type("MainMenu.inputFields[" + std::to_string(seat) + "]", typed));
  }
  session->RunFrames(1);
  EXPECT_TRUE(session->Tap("MainMenu.playButton"));
  session->RunSeconds(1.0);
  EXPECT_EQ(session->engine().CurrentScreen(), 2);
  auto* overlay = dynamic_cast<GameUI*>(session->engine().FindBehaviour(GameUI::kTypeName));
  if (overlay != nullptr) overlay->ShowWinnerScreen(0);
  return session;
}

TEST(NameFit, TypedNamesAtTheLimitStayInsideTheirLabelsAtEveryCanvasSize) {
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32));
  RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  const SpriteSources sprites =
      SpriteSources::Load(std::filesystem::path(HOMEWARD_ASSETS) / "sprites");
  Fonts fonts(FindFontFiles());
  SceneRenderer scene(*renderer, sprites, fonts,
                      [](std::string_view line) { ADD_FAILURE() << line; });
  const std::vector<SDL_Point> outputs = Outputs();
  int checked = 0;
  int tooWide = 0;
  for (int language = 0; language < static_cast<int>(kTyped.size()); ++language) {
    const std::string typed = kTyped[static_cast<size_t>(language)];
    SCOPED_TRACE(std::string(Core::_languages[static_cast<size_t>(language)]) + ": " + Kept(typed));
    auto session = MatchWithTypedNames(language, typed);
    std::vector<DrawItem> all;
    CollectDrawItems(session->engine().ScreenRoots(), session->engine().Survivors(), all);
    // The name labels alone, so that the renderer's copies are theirs in this order.
    std::vector<DrawItem> names;
    for (const DrawItem& item : all) {
      if (item.object->text() != nullptr && item.object->text()->Text() == Kept(typed)) {
        names.push_back(item);
      }
    }
    ASSERT_EQ(names.size(), 5U) << "four plates and the winner window";
    for (const SDL_Point& output : outputs) {
      const CanvasView view = FitCanvas(output.x, output.y);
      scene.Draw(names, view, {});
      ASSERT_EQ(scene.LastCopies().size(), names.size());
      for (size_t i = 0; i < names.size(); ++i) {
        const DrawItem& item = names[i];
        const SDL_FRect& copy = scene.LastCopies()[i];
        const float left = view.PixelX(item.centre.x - item.size.x / 2);
        const float width = item.size.x * view.scale;
        // As wide as the whole pixels within the label at most; copies at their own size land
        // on whole pixels, which may move them by half a pixel.
        constexpr float kNoise = 1e-3F;
        const bool inside = copy.w <= std::floor(width + kNoise) &&
                            copy.x >= left - 0.5F - kNoise &&
                            copy.x + copy.w <= left + width + 0.5F + kNoise;
        EXPECT_TRUE(inside) << item.object->Path() << " at " << output.x << "x" << output.y << ": "
                            << copy.w << " px from " << copy.x << " in " << width << " px from "
                            << left;
        tooWide += inside ? 0 : 1;
        ++checked;
      }
    }
  }
  EXPECT_EQ(tooWide, 0) << "of " << checked;
}

}  // namespace
}  // namespace homeward
