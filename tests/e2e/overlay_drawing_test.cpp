// How the pause and the rules come out on the canvas, from the shipped layouts, through the scene
// walk and the renderer that the game draws with.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/core.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/scene_walk.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sprite_sources.h"
#include "scenario/match_session.h"
#include "support/test_session.h"

namespace homeward {
namespace {

// The surface and every FitCanvas call share this size, so the rectangles Differences works out
// fall on the pixels the renderer drew.
constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// The walk is taken anew on each call, so a list shows the screen as it stood then; after a tap or
// a screen change it has to be collected again.
std::vector<DrawItem> Items(HeadlessSession& session) {
  std::vector<DrawItem> items;
  CollectDrawItems(session.engine().ScreenRoots(), session.engine().Survivors(), items);
  return items;
}

// The result points into the given list and is good only while that list lives unchanged. Null
// means the walk gave no item for the object, which the callers treat either as a failure or as
// something to skip.
const DrawItem* ItemOf(const std::vector<DrawItem>& items, const GameObject* object) {
  for (const DrawItem& item : items) {
    if (item.object == object) return &item;
  }
  return nullptr;
}

// Compares doubled centre distances with summed sizes, which spares halving each one. Both axes
// must overlap, and touching edges do not count: two items 100 wide with centres 100 apart give
// 200 < 200, which is false, while 99 apart gives 198 < 200.
bool Overlap(const DrawItem& a, const DrawItem& b) {
  return std::abs(a.centre.x - b.centre.x) * 2 < a.size.x + b.size.x &&
         std::abs(a.centre.y - b.centre.y) * 2 < a.size.y + b.size.y;
}

// The screen as the renderer draws it into a surface of the reference canvas's size.
class Picture {
 public:
  // Draws at once, so a Picture is a snapshot: later changes to the session leave it alone, and
  // two taken around a change can be compared. Anything the renderer complains of fails the test.
  explicit Picture(HeadlessSession& session)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32)),
        renderer_(SDL_CreateSoftwareRenderer(surface_.get())),
        sprites_(SpriteSources::Load(std::filesystem::path(HOMEWARD_ASSETS) / "sprites")),
        fonts_(FindFontFiles()) {
    SceneRenderer(*renderer_, sprites_, fonts_, [](std::string_view line) {
      ADD_FAILURE() << line;
    }).Draw(Items(session), FitCanvas(kWidth, kHeight), {});
    // SDL may hold draw calls back in a queue; presenting carries them out, so that At reads
    // finished pixels.
    SDL_RenderPresent(renderer_.get());
  }
  // The pixels of an item's rectangle that differ from the other picture's.
  [[nodiscard]] int Differences(const Picture& other, const DrawItem& item) const {
    const CanvasView view = FitCanvas(kWidth, kHeight);
    // The canvas's y runs up and the surface's runs down, so the top row comes from centre.y plus
    // half the height. The right and bottom bounds are left out of the loops, and an empty
    // rectangle counts 0.
    const int x0 = static_cast<int>(view.PixelX(item.centre.x - item.size.x / 2));
    const int x1 = static_cast<int>(view.PixelX(item.centre.x + item.size.x / 2));
    const int y0 = static_cast<int>(view.PixelY(item.centre.y + item.size.y / 2));
    const int y1 = static_cast<int>(view.PixelY(item.centre.y - item.size.y / 2));
    int differing = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) differing += At(x, y) != other.At(x, y) ? 1 : 0;
    }
    return differing;
  }

 private:
  // Takes a pixel as one 32-bit value, alpha included. Rows are stepped by pitch, since a surface
  // may pad them, and x and y must lie inside the surface, as nothing is checked here.
  [[nodiscard]] Uint32 At(int x, int y) const {
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    Uint32 pixel = 0;
    SDL_memcpy(&pixel, row + x * 4, sizeof pixel);
    return pixel;
  }

  // The order matters: the renderer is made from the surface, so the surface is declared first
  // and, being destroyed last, outlives it.
  SurfacePtr surface_;
  RendererPtr renderer_;
  SpriteSources sprites_;
  Fonts fonts_;
};

// Every part of the pause stands inside the board's square, clear of the name plates, the dice
// and of each other, so that the logo hides no name and no button lies on another.
TEST(OverlayDrawing, ThePauseStandsClearOfThePlatesAndItsPartsClearOfEachOther) {
  const testing::Roster roster{Core::pc, Core::ai, Core::ai, Core::ai};
  testing::MatchSession match(&roster);
  match.Open();
  ASSERT_TRUE(match.session().Tap("Canvas/PauseButton"));
  match.session().RunFrames(1);
  const std::vector<DrawItem> items = Items(match.session());
  std::vector<const DrawItem*> pause;
  for (const char* path :
       {"Canvas/PauseLogo", "Canvas/PauseTitle", "Canvas/Resume", "Canvas/MusicSwitch",
        "Canvas/SoundSwitch", "Canvas/RulesButton", "Canvas/Home"}) {
    const DrawItem* item = ItemOf(items, match.session().Select(path));
    ASSERT_NE(item, nullptr) << path << " is drawn";
    pause.push_back(item);
  }
  for (int seat = 1; seat <= 4; ++seat) {
    for (const char* part : {"Plate", "Name", "Badge"}) {
      const std::string path = "Canvas/Seats/P" + std::to_string(seat) + "/" + part;
      const DrawItem* plate = ItemOf(items, match.session().Select(path));
      ASSERT_NE(plate, nullptr) << path;
      for (const DrawItem* item : pause) {
        EXPECT_FALSE(Overlap(*item, *plate)) << item->object->Path() << " over " << path;
      }
    }
  }
  // Starting j after i takes each pair once and never sets a part against itself: seven parts make
  // 21 pairs.
  for (size_t i = 0; i < pause.size(); ++i) {
    for (size_t j = i + 1; j < pause.size(); ++j) {
      EXPECT_FALSE(Overlap(*pause[i], *pause[j]))
          << pause[i]->object->Path() << " and " << pause[j]->object->Path();
    }
  }
}

// Whatever lies behind the rules, nothing of it shows under their pictures and texts: the
// screen-wide picture behind the card drawn once as it is and once darkened to black.
void ExpectNothingShowsThrough(HeadlessSession& session, const std::string& behind,
                               const std::vector<std::string>& pages) {
  // Must be taken before the colour changes, as it is what the darkened picture is measured
  // against.
  const Picture plain(session);
  GameObject* background = session.Select(behind);
  ASSERT_NE(background, nullptr) << behind;
  // The background is left black on return, so a caller that compares again has to put its colour
  // back first.
  background->image()->SetColor({0.0F, 0.0F, 0.0F, 1.0F});
  const Picture darkened(session);
  const std::vector<DrawItem> items = Items(session);
  int checked = 0;
  for (const std::string& page : pages) {
    for (const auto& child : session.Select(page)->Children()) {
      const DrawItem* item = ItemOf(items, child.get());
      // Children the walk gave no item for have no rectangle to compare.
      if (item == nullptr) continue;
      ++checked;
      EXPECT_EQ(plain.Differences(darkened, *item), 0) << child->Path();
    }
  }
  // Without this, pages whose children are all undrawn would pass with nothing compared.
  EXPECT_GE(checked, 4) << "the page's pictures and texts were looked at";
}

TEST(OverlayDrawing, TheSettingsScreensRulesHideTheBackgroundBehindTheirCard) {
  auto session = testing::MakeSession();
  session->LoadScreen("settings");
  session->RunFrames(1);
  ASSERT_TRUE(session->Tap("Canvas/Info"));
  session->RunFrames(1);
  // The first page's pictures and texts stand on the canvas itself.
  const Picture plain(*session);
  // The same comparison as in ExpectNothingShowsThrough, done by name because these parts are not
  // children of a page object.
  session->Select("Canvas/InfoBG")->image()->SetColor({0.0F, 0.0F, 0.0F, 1.0F});
  const Picture darkened(*session);
  const std::vector<DrawItem> items = Items(*session);
  for (const char* name : {"InfoBoard", "InfoDice", "InfoBlueT", "InfoText1", "InfoRedT",
                           "InfoBubbles", "InfoRedSp", "InfoText2"}) {
    const DrawItem* item = ItemOf(items, session->Select(std::string("Canvas/") + name));
    ASSERT_NE(item, nullptr) << name;
    EXPECT_EQ(plain.Differences(darkened, *item), 0) << name;
  }
  // Back to white before the next plain picture; with the background still black, both pictures
  // would be alike and the check would pass whatever showed through.
  session->Select("Canvas/InfoBG")->image()->SetColor({1.0F, 1.0F, 1.0F, 1.0F});
  for (int page = 0; page < 2; ++page) {
    ASSERT_TRUE(session->Tap("Canvas/RulesNext"));
    session->RunFrames(1);
    // The loop counts taps from 0 while the first page is already checked, so page 0 looks at
    // RulesPage2 and page 1 at RulesPage3.
    ExpectNothingShowsThrough(*session, "Canvas/InfoBG",
                              {"Canvas/RulesPage" + std::to_string(page + 2)});
    session->Select("Canvas/InfoBG")->image()->SetColor({1.0F, 1.0F, 1.0F, 1.0F});
  }
}

TEST(OverlayDrawing, ThePausesRulesHideTheMatchAndTakeEveryTapOverIt) {
  testing::MatchSession match;
  match.Open();
  HeadlessSession& session = match.session();
  ASSERT_TRUE(session.Tap("Canvas/PauseButton"));
  session.RunFrames(1);
  ASSERT_TRUE(session.Tap("Canvas/RulesButton"));
  session.RunFrames(1);
  ExpectNothingShowsThrough(session, "Canvas/Rules/Backdrop", {"Canvas/Rules/Page1"});

  const std::vector<DrawItem> items = Items(session);
  const GameObject* book = session.Select("Canvas/Rules");
  // Canvas coordinates, with the origin in the middle and y upwards, spread over the screen from
  // its centre towards the edges.
  for (const Vector2 point :
       {Vector2{0, 0}, Vector2{-190, -400}, Vector2{0, 560}, Vector2{300, -600}, Vector2{0, -55}}) {
    const GameObject* hit = HitTest(items, point);
    ASSERT_NE(hit, nullptr);
    bool inBook = false;
    // Climbs from the object hit to the root, so a hit on the book itself or on anything nested in
    // it counts.
    for (const GameObject* up = hit; up != nullptr; up = up->Parent()) inBook |= up == book;
    EXPECT_TRUE(inBook) << point.x << "," << point.y << " reaches " << hit->Path();
  }
}

}  // namespace
}  // namespace homeward
