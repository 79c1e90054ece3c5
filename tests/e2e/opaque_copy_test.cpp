// Wholly opaque pictures copied over what is there instead of blended: the real screens, drawn as
// the game draws them and by a renderer that blends every copy, come out the same to the last
// pixel, tinted, lit, faded and under a partial redraw too; and the copying is really taken.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/core.h"
#include "e2e/software_output.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/scene_walk.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sprite_sources.h"
#include "scenario/match_session.h"

namespace homeward {
namespace {

using testing::MatchSession;

// Wider than the canvas, so that the background spreads into the bars.
constexpr int kWidth = 700;
constexpr int kHeight = 960;

class BothWays {
 public:
  explicit BothWays(MatchSession& match)
      : match_(&match),
        sprites_(SpriteSources::Load(std::filesystem::path(HOMEWARD_ASSETS) / "sprites")),
        fonts_(FindFontFiles()),
        game_(*gameOutput_.renderer, sprites_, fonts_, Complain),
        blended_(*blendedOutput_.renderer, sprites_, fonts_, Complain) {
    blended_.BlendEveryCopy();
  }

  // Draws the screen as it stands both ways and compares them; how many copies overwrote.
  int Draw(const std::string& when, PointerLook pointer = {}) {
    Engine& engine = match_->session().engine();
    CollectDrawItems(engine.ScreenRoots(), engine.Survivors(), items_);
    return DrawItems(items_, when, pointer);
  }
  int DrawItems(const std::vector<DrawItem>& items, const std::string& when,
                PointerLook pointer = {}) {
    const CanvasView view = FitCanvas(kWidth, kHeight);
    game_.Draw(items, view, {}, pointer);
    blended_.Invalidate();
    blended_.Draw(items, view, {}, pointer);
    EXPECT_EQ(blended_.LastOverwrites(), 0) << when;
    SDL_RenderFlush(gameOutput_.renderer.get());
    SDL_RenderFlush(blendedOutput_.renderer.get());
    ExpectSame(when);
    return game_.LastOverwrites();
  }
  void Run(int frames, const std::string& when) {
    for (int frame = 1; frame <= frames; ++frame) {
      match_->session().RunFrames(1);
      if (frame % 3 == 0) Draw(when);
    }
  }
  [[nodiscard]] const std::vector<DrawItem>& Items() const { return items_; }

 private:
  static void Complain(std::string_view line) { ADD_FAILURE() << line; }

  // Compares what shows: a window's pixels have a fourth byte that is never shown, which a blend
  // leaves as it was and a copy overwrites.
  void ExpectSame(const std::string& when) {
    const SDL_PixelFormat& format = *gameOutput_.surface->format;
    const PixelDifference difference = ComparePixels(*gameOutput_.surface, *blendedOutput_.surface,
                                                     format.Rmask | format.Gmask | format.Bmask);
    EXPECT_EQ(difference.count, 0)
        << when << ": first at " << difference.firstX << "," << difference.firstY;
  }

  MatchSession* match_;
  SpriteSources sprites_;
  Fonts fonts_;
  SoftwareOutput gameOutput_{kWidth, kHeight};
  SoftwareOutput blendedOutput_{kWidth, kHeight};
  SceneRenderer game_;
  SceneRenderer blended_;
  std::vector<DrawItem> items_;
};

TEST(OpaqueCopy, ThePictureIsTheSameAsBlendingEveryCopy) {
  const testing::Roster roster{Core::pc, Core::ai, Core::none, Core::ai};
  MatchSession match(&roster);
  match.session().LoadScreen("menu");
  match.session().RunFrames(1);
  BothWays drawn(match);
  EXPECT_GT(drawn.Draw("the menu's first frame"), 0) << "the background is copied, not blended";
  drawn.Run(90, "the menu coming in");

  // Every item that shows a picture tinted, lit, faded in turn: only a copy at full alpha and
  // its own size may overwrite.
  const std::vector<DrawItem> items = drawn.Items();
  for (const DrawItem& item : items) {
    if (item.object->image() == nullptr) continue;
    drawn.Draw("pressed " + item.object->Name(), {nullptr, item.object});
    drawn.Draw("under the mouse " + item.object->Name(), {item.object, nullptr});
  }
  std::vector<DrawItem> changed = items;
  for (DrawItem& item : changed) item.alpha *= 0.6F;
  EXPECT_EQ(drawn.DrawItems(changed, "everything faded"), 0);
  changed = items;
  for (DrawItem& item : changed) {
    item.scale *= 1.07F;
    item.size = item.size * 1.07F;
  }
  EXPECT_EQ(drawn.DrawItems(changed, "everything resampled"), 0);
  drawn.DrawItems(items, "back as it was");

  match.session().LoadScreen("settings");
  match.session().RunFrames(1);
  drawn.Run(60, "the settings");

  match.Open();
  match.PutOnTrack(0, 0, 20, false);
  drawn.Run(60, "the match's start");
  ASSERT_TRUE(match.DiceBlinking(0) && match.DiceTappable(0));
  drawn.Run(60, "the dice pulsing");
  match.QueueDice(3);
  match.TapDice(0);
  drawn.Run(36, "the dice rolling");
  ASSERT_TRUE(match.TokenTappable(0, 0));
  match.TapToken(0, 0);
  drawn.Run(90, "the token gliding");
  ASSERT_TRUE(match.session().Tap("Canvas/PauseButton"));
  drawn.Run(60, "the pause coming over the match");
}

}  // namespace
}  // namespace homeward
