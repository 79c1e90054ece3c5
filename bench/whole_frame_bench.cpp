// A whole frame of the real menu and match screens drawn by SDL's software renderer, as a first
// frame, a new screen or a resized window is: the game's way, which copies wholly opaque
// pictures over what is there, against every copy blended. The window is the game's on a
// 1280x1024 display.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless_session.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/scene_walk.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sprite_sources.h"
#include "screens/game_behaviours.h"

namespace homeward {
namespace {

constexpr int kWidth = 490;
constexpr int kHeight = 870;

void BM_WholeFrame(benchmark::State& state, const char* screen, bool blendEveryCopy) {
  HeadlessOptions options;
  options.assets = HOMEWARD_ASSETS;
  options.registerBehaviours = RegisterGameBehaviours;
  HeadlessSession session(options);
  session.LoadScreen(screen);
  session.RunFrames(120);
  std::vector<DrawItem> items;
  CollectDrawItems(session.engine().ScreenRoots(), session.engine().Survivors(), items);

  SurfacePtr surface(
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888));
  RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  const SpriteSources sprites =
      SpriteSources::Load(std::filesystem::path(HOMEWARD_ASSETS) / "sprites");
  Fonts fonts(FindFontFiles());
  SceneRenderer drawer(*renderer, sprites, fonts, [](std::string_view) {});
  if (blendEveryCopy) drawer.BlendEveryCopy();
  const CanvasView view = FitCanvas(kWidth, kHeight);
  drawer.Draw(items, view, {});
  SDL_RenderFlush(renderer.get());
  for (auto _ : state) {
    drawer.Invalidate();
    drawer.Draw(items, view, {});
    SDL_RenderFlush(renderer.get());
  }
  state.counters["overwrites"] = drawer.LastOverwrites();
}
BENCHMARK_CAPTURE(BM_WholeFrame, menu, "menu", false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WholeFrame, menu_every_copy_blended, "menu", true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WholeFrame, match, "match", false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WholeFrame, match_every_copy_blended, "match", true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace homeward
