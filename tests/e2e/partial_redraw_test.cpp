// Drawing only what changed: the real screens, frame after frame, drawn by one renderer whole
// every time and by another only where the picture changed, come out the same to the last pixel;
// and the changed rectangles are found from the frames' draw ops as they should be.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/core.h"
#include "e2e/software_output.h"
#include "platform/sdl/changed_area.h"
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

// Wider than the canvas, so that the background spreads past it into the bars, and smaller, so
// that the pictures are made at a size of their own.
constexpr int kWidth = 700;
constexpr int kHeight = 960;

// The same frames drawn twice, whole and changes only, and compared after every frame.
class TwoWays {
 public:
  explicit TwoWays(MatchSession& match)
      : match_(&match),
        sprites_(SpriteSources::Load(std::filesystem::path(HOMEWARD_ASSETS) / "sprites")),
        fonts_(FindFontFiles()),
        whole_(*wholeOutput_.renderer, sprites_, fonts_, Complain),
        changes_(*changesOutput_.renderer, sprites_, fonts_, Complain) {}

  // Draws the screen as it stands both ways; the share of the output the changes-only renderer
  // drew.
  double Draw(const std::string& when, EditingField editing = {}, PointerLook pointer = {}) {
    Engine& engine = match_->session().engine();
    CollectDrawItems(engine.ScreenRoots(), engine.Survivors(), items_);
    return DrawItems(items_, when, editing, pointer);
  }
  // Draws these items both ways, as Draw does.
  double DrawItems(const std::vector<DrawItem>& items, const std::string& when,
                   EditingField editing = {}, PointerLook pointer = {}) {
    ++frames_;
    const CanvasView view = FitCanvas(kWidth, kHeight);
    whole_.Invalidate();
    whole_.Draw(items, view, editing, pointer);
    changes_.Draw(items, view, editing, pointer);
    SDL_RenderFlush(wholeOutput_.renderer.get());
    SDL_RenderFlush(changesOutput_.renderer.get());
    ExpectSame(when);
    if (changes_.DrewWhole()) return 1.0;
    double drawn = 0;
    for (const SDL_Rect& rect : changes_.ChangedRects()) drawn += 1.0 * rect.w * rect.h;
    return drawn / (1.0 * kWidth * kHeight);
  }
  // Runs the game `frames` frames on, drawing every `every`th as a desktop does at a lower pace
  // than the engine's; the largest share drawn in a frame and the mean.
  std::pair<double, double> Run(int frames, const std::string& when, int every = 3) {
    double largest = 0;
    double sum = 0;
    int drawn = 0;
    for (int frame = 1; frame <= frames; ++frame) {
      match_->session().RunFrames(1);
      if (frame % every != 0) continue;
      const double share = Draw(when);
      largest = std::max(largest, share);
      sum += share;
      ++drawn;
    }
    return {largest, drawn > 0 ? sum / drawn : 0.0};
  }
  [[nodiscard]] const std::vector<DrawItem>& Items() const { return items_; }

 private:
  static void Complain(std::string_view line) { ADD_FAILURE() << line; }

  void ExpectSame(const std::string& when) {
    const PixelDifference difference =
        ComparePixels(*wholeOutput_.surface, *changesOutput_.surface);
    EXPECT_EQ(difference.count, 0) << when << ", frame " << frames_ << ": first at "
                                   << difference.firstX << "," << difference.firstY;
  }

  MatchSession* match_;
  SpriteSources sprites_;
  Fonts fonts_;
  SoftwareOutput wholeOutput_{kWidth, kHeight};
  SoftwareOutput changesOutput_{kWidth, kHeight};
  SceneRenderer whole_;
  SceneRenderer changes_;
  std::vector<DrawItem> items_;
  int frames_ = 0;
};

// A person's match: the dice pulsing for the throw, the throw, a token gliding along the track,
// the button under the mouse lit and pressed, the pause laid over the match and taken off, and
// then another screen.
TEST(PartialRedraw, ThePictureIsTheSameAsDrawingEveryFrameWhole) {
  const testing::Roster roster{Core::pc, Core::ai, Core::none, Core::ai};
  MatchSession match(&roster);
  match.Open();
  match.PutOnTrack(0, 0, 20, false);
  TwoWays drawn(match);
  drawn.Draw("the first frame");
  match.Run(1.0);
  drawn.Draw("a second later");
  ASSERT_TRUE(match.DiceBlinking(0) && match.DiceTappable(0));

  const auto [largestPulse, meanPulse] = drawn.Run(90, "the dice pulsing");
  EXPECT_LT(largestPulse, 0.1) << "a pulsing dice redraws a corner of the window";
  EXPECT_GT(meanPulse, 0.0) << "the pulse changes the picture";

  match.QueueDice(3);
  match.TapDice(0);
  drawn.Draw("the dice tapped");
  drawn.Run(36, "the dice rolling");
  ASSERT_TRUE(match.TokenTappable(0, 0));
  match.TapToken(0, 0);
  const auto glide = drawn.Run(90, "the token gliding", 1);
  EXPECT_LT(glide.second, 0.5) << "a token's walk redraws its way, not the board";

  // A picture resampled at a scale of its own with a token walking over part of it: a resampled
  // copy comes out the same only when drawn whole.
  std::vector<DrawItem> items = drawn.Items();
  const GameObject* board = match.session().engine().FindPath("Canvas/Board");
  ASSERT_NE(board, nullptr);
  for (DrawItem& item : items) {
    if (item.object != board) continue;
    item.scale *= 1.07F;
    item.size = item.size * 1.07F;
  }
  for (int step = 0; step < 8; ++step) {
    for (DrawItem& item : items) {
      if (item.object == &match.Token(0, 0)) item.centre.x += 3.0F;
    }
    drawn.DrawItems(items, "a token over a resampled picture");
  }

  const GameObject* pause = match.session().engine().FindPath("Canvas/PauseButton");
  ASSERT_NE(pause, nullptr);
  drawn.Draw("the pause button under the mouse", {}, {pause, nullptr});
  drawn.Draw("the pause button held", {}, {pause, pause});
  ASSERT_TRUE(match.session().Tap("Canvas/PauseButton"));
  drawn.Run(60, "the pause coming over the match");
  ASSERT_TRUE(match.session().Tap("GameUI.pausePlayButton"));
  drawn.Run(60, "the pause going");
  drawn.Run(120, "the computers playing");

  match.session().LoadScreen("menu");
  match.session().RunFrames(1);
  drawn.Draw("the menu loaded");
  const GameObject* field = nullptr;
  for (const DrawItem& item : drawn.Items()) {
    if (field == nullptr && item.object->input() != nullptr) field = item.object;
  }
  ASSERT_NE(field, nullptr);
  for (int frame = 0; frame < 6; ++frame) {
    match.session().RunFrames(1);
    drawn.Draw("a name typed into, the caret blinking", {field, frame % 2 == 0, frame >= 4});
  }
  drawn.Run(90, "the menu coming in");
}

DrawOp Copy(float x, float y, float w, float h, int textureSize = 0) {
  DrawOp op;
  op.texture = reinterpret_cast<SDL_Texture*>(0x1000);
  op.textureWidth = textureSize > 0 ? textureSize : static_cast<int>(w);
  op.textureHeight = textureSize > 0 ? textureSize : static_cast<int>(h);
  op.target = {x, y, w, h};
  op.clip = {0, 0, 1000, 1000};
  return op;
}

std::vector<SDL_Rect> Changed(const std::vector<DrawOp>& before, const std::vector<DrawOp>& now) {
  ChangedArea area;
  return area.Between(before, now, SDL_Rect{0, 0, 1000, 1000});
}

std::string Describe(const std::vector<SDL_Rect>& rects) {
  std::string text;
  for (const SDL_Rect& r : rects) {
    text += std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
            std::to_string(r.h) + "; ";
  }
  return text;
}

TEST(ChangedArea, MarksWhatAChangedOpTouchedBeforeAndNow) {
  const DrawOp back = Copy(0, 0, 1000, 1000);
  DrawOp moved = Copy(100, 100, 50, 50);
  DrawOp after = moved;
  after.target.x = 400;
  struct Case {
    const char* what;
    std::vector<DrawOp> before;
    std::vector<DrawOp> now;
    std::vector<SDL_Rect> changed;
  };
  DrawOp faded = moved;
  faded.a = 128;
  DrawOp clipped = moved;
  clipped.clip = {0, 0, 120, 1000};
  DrawOp inFront = Copy(700, 700, 20, 20);
  const Case cases[] = {
      {"nothing changed", {back, moved}, {back, moved}, {}},
      {"moved far: where it was and where it is",
       {back, moved},
       {back, after},
       {{99, 99, 52, 52}, {399, 99, 52, 52}}},
      {"faded in place", {back, moved}, {back, faded}, {{99, 99, 52, 52}}},
      {"its clip cut it", {back, moved}, {back, clipped}, {{99, 99, 52, 52}}},
      {"one more drawn in the middle of the list",
       {back, moved},
       {back, inFront, moved},
       {{699, 699, 22, 22}}},
      {"one fewer at the end", {back, moved, inFront}, {back, moved}, {{699, 699, 22, 22}}},
      {"whole frames apart", {back}, {moved}, {{0, 0, 1000, 1000}}},
  };
  for (const Case& c : cases) {
    const std::vector<SDL_Rect> changed = Changed(c.before, c.now);
    EXPECT_EQ(Describe(changed), Describe(c.changed)) << c.what;
  }
}

// A resampled copy comes out differently when only part of it is drawn, so a changed rectangle
// that reaches into one takes it whole; a copy at its own size may be cut anywhere.
TEST(ChangedArea, TakesWholeEveryResampledCopyItReachesInto) {
  const DrawOp stretched = Copy(90, 90, 200, 200, 100);
  const DrawOp ownSize = Copy(90, 90, 200, 200);
  DrawOp token = Copy(80, 80, 20, 20);
  DrawOp moved = token;
  moved.target.y = 82;
  const std::vector<SDL_Rect> underStretched = Changed({stretched, token}, {stretched, moved});
  EXPECT_EQ(Describe(underStretched), Describe({{79, 79, 212, 212}}));
  const std::vector<SDL_Rect> underOwnSize = Changed({ownSize, token}, {ownSize, moved});
  EXPECT_EQ(Describe(underOwnSize), Describe({{79, 79, 22, 24}}));
}

}  // namespace
}  // namespace homeward
