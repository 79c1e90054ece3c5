// The SDL backend's own rules, checked without a window: canvas fitting, sprite sizing, text
// editing, draw order and hit testing, and what the renderer puts into pixels (through SDL's
// software renderer on a surface).

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_stamp.h"
#include "platform/game_object.h"
#include "platform/headless/headless_session.h"
#include "platform/resources.h"
#include "platform/sdl/canvas_view.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/scene_walk.h"
#include "platform/sdl/sdl_log.h"
#include "platform/sdl/sdl_system_language.h"
#include "platform/sdl/sprite_cache.h"
#include "platform/sdl/sprite_sources.h"
#include "platform/sdl/startup_error.h"
#include "platform/sdl/svg_sizing.h"
#include "platform/sdl/text_editing.h"

namespace homeward {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A content folder of its own per test: a screen table naming test.xml, a few plain sprites
// and an animation that doubles, lifts and half-fades what it plays on.
class TempAssets {
 public:
  TempAssets() {
    static std::atomic<int> counter{0};
    root_ = fs::temp_directory_path() /
            ("homeward-backend-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(root_ / "layouts");
    fs::create_directories(root_ / "sprites");
    fs::create_directories(root_ / "animations");
    fs::create_directories(root_ / "audio");
    Write("layouts/screens.xml", R"(<screens><screen index="0" layout="test.xml"/></screens>)");
    Write("sprites/square.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
                                R"(<rect width="10" height="10" fill="#ffffff"/></svg>)");
    Write("sprites/soft.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" )"
          R"(data-raster-scale="0.5"><rect width="10" height="10" fill="#ffffff"/></svg>)");
    Write(
        "sprites/soft_halves.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2" data-raster-scale="0.5">)"
        R"(<rect width="1" height="2" fill="#ff0000"/><rect x="1" width="1" height="2" fill="#0000ff"/></svg>)");
    Write(
        "sprites/disc.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="-1 -1 2 2">)"
        R"(<circle r="0.9" fill="#20a040"/><path d="M-1 1 L1 -0.7" stroke="#ffffff" stroke-width="0.1"/></svg>)");
    Write(
        "sprites/halves.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2">)"
        R"(<rect width="1" height="2" fill="#ff0000"/><rect x="1" width="1" height="2" fill="#0000ff"/></svg>)");
    Write("animations/grow.xml",
          R"(<controller name="grow"><clip name="big" length="1">)"
          R"(<track property="scale"><key t="0" v="2"/><key t="1" v="2"/></track>)"
          R"(<track property="offsetY"><key t="0" v="10"/><key t="1" v="10"/></track>)"
          R"(<track property="alpha"><key t="0" v="0.5"/><key t="1" v="0.5"/></track>)"
          R"(</clip><trigger name="grow" clip="big"/></controller>)");
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;
  ~TempAssets() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(root_ / name, std::ios::binary) << text;
  }
  [[nodiscard]] const fs::path& Root() const { return root_; }

 private:
  fs::path root_;
};

// The layout as screen 0 of a headless run.
struct Scene {
  explicit Scene(const std::string& layout) {
    assets.Write("layouts/test.xml", "<layout>" + layout + "</layout>");
    HeadlessOptions options;
    options.assets = assets.Root();
    session = std::make_unique<HeadlessSession>(options);
    session->LoadScreen(0);
  }
  [[nodiscard]] std::vector<DrawItem> Items() const {
    std::vector<DrawItem> items;
    CollectDrawItems(session->engine().ScreenRoots(), session->engine().Survivors(), items);
    return items;
  }
  [[nodiscard]] GameObject& Object(const std::string& path) const {
    GameObject* object = session->engine().FindPath(path);
    EXPECT_NE(object, nullptr) << path;
    return *object;
  }

  TempAssets assets;
  std::unique_ptr<HeadlessSession> session;
};

std::vector<std::string> Names(const std::vector<DrawItem>& items) {
  std::vector<std::string> names;
  for (const DrawItem& item : items) names.push_back(item.object->Name());
  return names;
}

// ---------------------------------------------------------------------------------------------

TEST(CanvasView, CanvasIsLetterboxedIntoAnyOutputAndPointsMapBothWays) {
  struct Case {
    int width;
    int height;
    float scale;
    float left;
    float top;
  };
  const Case cases[] = {
      {720, 1280, 1.0F, 0.0F, 0.0F},          // the reference size
      {1440, 2560, 2.0F, 0.0F, 0.0F},         // a high-density portrait display
      {900, 500, 0.390625F, 309.375F, 0.0F},  // landscape: bars left and right
      {720, 2000, 1.0F, 0.0F, 360.0F},        // taller: bars above and below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const CanvasView view = FitCanvas(c.width, c.height);
    EXPECT_FLOAT_EQ(view.scale, c.scale);
    EXPECT_FLOAT_EQ(view.left, c.left);
    EXPECT_FLOAT_EQ(view.top, c.top);
    EXPECT_FLOAT_EQ(view.PixelX(0), c.width / 2.0F);
    EXPECT_FLOAT_EQ(view.PixelY(0), c.height / 2.0F);
    // y points up on the canvas and down in pixels.
    EXPECT_LT(view.PixelY(100), view.PixelY(0));
    const Vector2 back = view.ToCanvas(view.PixelX(-210), view.PixelY(-420));
    EXPECT_NEAR(back.x, -210, 1e-3);
    EXPECT_NEAR(back.y, -420, 1e-3);
  }
}

// ---------------------------------------------------------------------------------------------

TEST(CanvasView, TheBackgroundCoversAnyOutputWithTheCanvasCentredInIt) {
  struct Case {
    int width;
    int height;
    float scale;
  };
  const Case cases[] = {
      {720, 1280, 1.0F},     // the reference size: nothing to cover
      {900, 500, 1.25F},     // landscape: cut above and below
      {720, 2000, 1.5625F},  // a tall phone: cut left and right
      {1170, 2532, 1.978125F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const CanvasView cover = CoverOutput(FitCanvas(c.width, c.height));
    EXPECT_FLOAT_EQ(cover.scale, c.scale);
    EXPECT_LE(cover.PixelX(-kCanvasWidth / 2), 0.0F);
    EXPECT_GE(cover.PixelX(kCanvasWidth / 2), static_cast<float>(c.width) - 1e-3F);
    EXPECT_LE(cover.PixelY(kCanvasHeight / 2), 0.0F);
    EXPECT_GE(cover.PixelY(-kCanvasHeight / 2), static_cast<float>(c.height) - 1e-3F);
    EXPECT_FLOAT_EQ(cover.PixelX(0), c.width / 2.0F);
    EXPECT_FLOAT_EQ(cover.PixelY(0), c.height / 2.0F);
  }
}

TEST(SvgSizing, DeclaredSizeComesFromWidthAndHeightElseTheViewBox) {
  struct Case {
    const char* svg;
    float width;  // 0: no size
    float height;
  };
  const Case cases[] = {
      {R"(<svg width="40" height="20" viewBox="0 0 80 40"/>)", 40, 20},
      {R"(<svg viewBox="0 0 30 60"/>)", 30, 60},
      {R"(<svg viewBox="0,0,30,60"/>)", 30, 60},
      {R"(<svg width="10px" height="5px"/>)", 10, 5},
      {R"(<svg width="100%" height="100%" viewBox="0 0 8 4"/>)", 8, 4},
      {R"(<svg/>)", 0, 0},
      {R"(<svg width="0" height="5"/>)", 0, 0},
      {R"(<html width="4" height="4"/>)", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.svg);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(c.svg));
    std::optional<SvgSize> size = PrepareSvg(document);
    if (c.width == 0) {
      EXPECT_FALSE(size.has_value());
      continue;
    }
    ASSERT_TRUE(size.has_value());
    EXPECT_FLOAT_EQ(size->width, c.width);
    EXPECT_FLOAT_EQ(size->height, c.height);
  }
}

TEST(SvgSizing, ResizedSpriteKeepsItsDrawingBoxAndStretchesToFill) {
  pugi::xml_document document;
  ASSERT_TRUE(
      document.load_string(R"(<svg width="2" height="2"><rect width="1" height="2"/></svg>)"));
  ASSERT_TRUE(PrepareSvg(document).has_value());
  pugi::xml_document resized;
  ASSERT_TRUE(resized.load_string(SvgAtSize(document, 40, 10, 0, 10).c_str()));
  const pugi::xml_node root = resized.document_element();
  EXPECT_STREQ(root.attribute("width").as_string(), "40");
  EXPECT_STREQ(root.attribute("height").as_string(), "10");
  EXPECT_STREQ(root.attribute("viewBox").as_string(), "0 0 2 2");
  EXPECT_STREQ(root.attribute("preserveAspectRatio").as_string(), "none");
  EXPECT_TRUE(root.child("rect"));

  // A band of the same picture: its rows, and the share of the drawing they cover.
  pugi::xml_document band;
  ASSERT_TRUE(band.load_string(SvgAtSize(document, 40, 10, 5, 4).c_str()));
  EXPECT_STREQ(band.document_element().attribute("height").as_string(), "4");
  EXPECT_STREQ(band.document_element().attribute("viewBox").as_string(), "0 1 2 0.8");
}

TEST(SvgSizing, RasterScaleIsAShareOfTheDrawnPixelsUpToAll) {
  struct Case {
    const char* svg;
    float scale;  // 0: refused
  };
  const Case cases[] = {
      {R"(<svg viewBox="0 0 8 4"/>)", 1},
      {R"(<svg viewBox="0 0 8 4" data-raster-scale="0.5"/>)", 0.5},
      {R"(<svg viewBox="0 0 8 4" data-raster-scale="1"/>)", 1},
      {R"(<svg viewBox="0 0 8 4" data-raster-scale="0"/>)", 0},
      {R"(<svg viewBox="0 0 8 4" data-raster-scale="1.5"/>)", 0},
      {R"(<svg viewBox="0 0 8 4" data-raster-scale="-0.5"/>)", 0},
      {R"(<svg viewBox="0 0 8 4" data-raster-scale="half"/>)", 0},
      {R"(<svg viewBox="0 0 8 4" data-raster-scale=""/>)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.svg);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(c.svg));
    std::optional<float> scale = RasterScale(document);
    if (c.scale == 0) {
      EXPECT_FALSE(scale.has_value());
      continue;
    }
    ASSERT_TRUE(scale.has_value());
    EXPECT_FLOAT_EQ(*scale, c.scale);
  }
}

// 0xRRGGBBAA at a pixel of a surface in SDL_PIXELFORMAT_RGBA32.
Uint32 PixelAt(const SDL_Surface& surface, int x, int y) {
  const auto* row = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch;
  const Uint8* p = row + x * 4;
  return (Uint32{p[0]} << 24U) | (Uint32{p[1]} << 16U) | (Uint32{p[2]} << 8U) | p[3];
}

TEST(SpriteSources, RasterisesAtExactlyTheAskedSizeStretchingTheDrawing) {
  TempAssets assets;
  SpriteSources sources = SpriteSources::Load(assets.Root() / "sprites");
  EXPECT_FLOAT_EQ(sources.DeclaredSize("halves").width, 2);
  std::string error;
  SurfacePtr rasterised = sources.Rasterise("halves", 40, 10, 0, 10, error);
  ASSERT_TRUE(rasterised) << error;
  SurfacePtr surface(SDL_ConvertSurfaceFormat(rasterised.get(), SDL_PIXELFORMAT_RGBA32, 0));
  EXPECT_EQ(surface->w, 40);
  EXPECT_EQ(surface->h, 10);
  // Kept in proportion the drawing would be a 10 x 10 square in the middle with empty sides.
  EXPECT_EQ(PixelAt(*surface, 1, 1), 0xff0000ffU);
  EXPECT_EQ(PixelAt(*surface, 38, 8), 0x0000ffffU);
}

// A surface to draw on with SDL's software renderer, large enough for every picture below.
struct SoftwareCanvas {
  SurfacePtr target{SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_RGBA32)};
  RendererPtr renderer{SDL_CreateSoftwareRenderer(target.get())};

  // The canvas after `texture` replaced its top left corner, copied at its own size.
  const SDL_Surface& Drawn(const CachedTexture& texture) {
    SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_NONE);
    const SDL_Rect at{0, 0, texture.width, texture.height};
    SDL_RenderCopy(renderer.get(), texture.texture, nullptr, &at);
    SDL_RenderPresent(renderer.get());
    SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_BLEND);
    return *target;
  }
};

// SDL's software renderer would stretch a soft sprite on every copy, so it is stretched once,
// when made: the texture has the pixels asked for, and the edge the fewer pixels blurred.
TEST(SpriteCache, ASoftSpriteIsMadeWithItsShareOfThePixelsAskedFor) {
  TempAssets assets;
  const SpriteSources sources = SpriteSources::Load(assets.Root() / "sprites");
  SoftwareCanvas canvas;
  SpriteCache cache(*canvas.renderer, sources,
                    [](std::string_view line) { ADD_FAILURE() << line; });
  for (const char* sprite : {"soft_halves", "halves"}) {
    SCOPED_TRACE(sprite);
    const CachedTexture* texture = cache.Get(sprite, 40, 10);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 40);
    EXPECT_EQ(texture->height, 10);
    const SDL_Surface& drawn = canvas.Drawn(*texture);
    const bool blurred = PixelAt(drawn, 19, 5) != 0xff0000ffU;
    EXPECT_EQ(blurred, std::string(sprite) == "soft_halves");
    EXPECT_EQ(PixelAt(drawn, 1, 5), 0xff0000ffU);
    EXPECT_EQ(PixelAt(drawn, 38, 5), 0x0000ffffU);
  }
}

// A large soft picture is made in bands side by side; put together they are the picture made
// whole, for the game's own backgrounds.
TEST(SpriteCache, ALargeSoftPictureMadeInBandsIsThePictureMadeWhole) {
  const SpriteSources sources = SpriteSources::Load(fs::path(HOMEWARD_ASSETS) / "sprites");
  SoftwareCanvas canvas;
  auto fail = [](std::string_view line) { ADD_FAILURE() << line; };
  for (const std::string background : {"background_menu", "background_match"}) {
    SCOPED_TRACE(background);
    SpriteCache banded(*canvas.renderer, sources, fail);
    SpriteCache whole(*canvas.renderer, sources, fail);
    const SpriteSize wanted[] = {{&background, 480, 854}};
    banded.Prepare(wanted);
    const CachedTexture* fromBands = banded.Get(background, 480, 854);
    const CachedTexture* madeWhole = whole.Get(background, 480, 854);
    ASSERT_NE(fromBands, nullptr);
    ASSERT_NE(madeWhole, nullptr);
    ASSERT_EQ(fromBands->width, 480);
    ASSERT_EQ(fromBands->height, 854);
    const SDL_Surface& drawn = canvas.Drawn(*fromBands);
    const std::vector<Uint8> bands(static_cast<const Uint8*>(drawn.pixels),
                                   static_cast<const Uint8*>(drawn.pixels) + drawn.pitch * drawn.h);
    canvas.Drawn(*madeWhole);
    int worst = 0;
    for (int y = 0; y < fromBands->height; ++y) {
      for (int x = 0; x < fromBands->width * 4; ++x) {
        const int at = y * drawn.pitch + x;
        worst = std::max(worst, std::abs(bands[at] - static_cast<const Uint8*>(drawn.pixels)[at]));
      }
    }
    // A shade or two of rounding at most, where a band's edge cuts a shape.
    EXPECT_LE(worst, 6);
  }
}

// The sprite files go once Prepare is done: what it made must be what the frame then draws, at
// the sizes asked, each made once, and a size it was not asked for cannot be made any more.
TEST(SpriteCache, PrepareMakesEverySizeAFrameAsksForAtOnce) {
  TempAssets assets;
  const SpriteSources sources = SpriteSources::Load(assets.Root() / "sprites");
  SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32));
  RendererPtr renderer(SDL_CreateSoftwareRenderer(target.get()));
  std::vector<std::string> logged;
  SpriteCache cache(*renderer, sources,
                    [&logged](std::string_view line) { logged.emplace_back(line); });
  const std::string square = "square";
  const std::string soft = "soft";
  const std::string missing = "missing";
  const SpriteSize wanted[] = {{&square, 20, 30}, {&soft, 27, 33},  {&square, 20, 30},
                               {&square, 5, 5},   {&missing, 4, 4}, {&soft, 8, 8}};
  cache.Prepare(wanted);
  ASSERT_EQ(logged.size(), 1U);
  EXPECT_NE(logged[0].find("missing"), std::string::npos) << logged[0];
  fs::remove_all(assets.Root() / "sprites");

  struct Case {
    const std::string* sprite;
    int width;
    int height;
    int madeWidth;
    int madeHeight;
  };
  // Soft sprites are stretched back to the size asked, the software renderer being the one here.
  for (const Case& c : {Case{&square, 20, 30, 20, 30}, Case{&soft, 27, 33, 27, 33},
                        Case{&square, 5, 5, 5, 5}, Case{&soft, 8, 8, 8, 8}}) {
    SCOPED_TRACE(*c.sprite + " " + std::to_string(c.width));
    const CachedTexture* texture = cache.Get(*c.sprite, c.width, c.height);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, c.madeWidth);
    EXPECT_EQ(texture->height, c.madeHeight);
  }
  EXPECT_EQ(cache.Get(square, 21, 30), nullptr);
}

TEST(SpriteSources, ABrokenSpriteStopsTheGameNamingItsFile) {
  struct Case {
    const char* file;
    const char* text;
  };
  const Case cases[] = {
      {"unclosed.svg", R"(<svg width="2" height="2"><rect width="1" height="1"></svg>)"},
      {"empty.svg", ""},
      {"page.svg", R"(<html width="2" height="2"/>)"},
      {"sizeless.svg", R"(<svg><rect width="1" height="1"/></svg>)"},
      {"coarse.svg", R"(<svg width="2" height="2" data-raster-scale="4"/>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempAssets assets;
    assets.Write(std::string("sprites/") + c.file, c.text);
    try {
      (void)SpriteSources::Load(assets.Root() / "sprites");
      ADD_FAILURE() << "loaded";
    } catch (const StartupError& error) {
      EXPECT_NE(std::string(error.what()).find((assets.Root() / "sprites" / c.file).string()),
                std::string::npos)
          << error.what();
    }
  }
}

TEST(SpriteSources, SizesRememberedAreTakenWhileNoSpriteChanged) {
  TempAssets assets;
  const fs::path memo = assets.Root() / "memo" / "sprite_sizes";
  const std::string listed = SpriteSources::Load(assets.Root() / "sprites").List();
  EXPECT_EQ(SpriteSources::Load(assets.Root() / "sprites", memo).List(), listed);
  ASSERT_TRUE(fs::exists(memo));
  // Rewritten only after the sprites were read: the same file means they were not.
  const std::string written = FileStamp(memo);
  EXPECT_EQ(SpriteSources::Load(assets.Root() / "sprites", memo).List(), listed);
  EXPECT_EQ(FileStamp(memo), written);
  // A memo damaged after its stamps is read past: the sprites are read again.
  std::string damaged = Read(memo);
  damaged.replace(damaged.find("square "), 7, "square x");
  std::ofstream(memo, std::ios::binary | std::ios::trunc) << damaged;
  EXPECT_EQ(SpriteSources::Load(assets.Root() / "sprites", memo).List(), listed);
}

// After the sizes are remembered, each change is seen as on a start without the memo.
TEST(SpriteSources, ASpriteChangedAddedOrRemovedSinceItsSizeWasRememberedIsReadAgain) {
  struct Case {
    const char* what;
    std::function<void(TempAssets&)> change;
    std::function<void(const TempAssets&, const std::optional<std::string>&, const std::string&)>
        then;
  };
  const Case cases[] = {
      {"a sprite resized, its file's size kept",
       [](TempAssets& assets) {
         std::string text = Read(assets.Root() / "sprites" / "square.svg");
         text.replace(text.find("0 0 10 10"), 9, "0 0 20 10");
         assets.Write("sprites/square.svg", text);
       },
       [](const TempAssets&, const std::optional<std::string>& refused, const std::string& list) {
         EXPECT_EQ(refused, std::nullopt);
         EXPECT_NE(list.find("square 20 10 1\n"), std::string::npos) << list;
       }},
      {"a sprite broken",
       [](TempAssets& assets) { assets.Write("sprites/square.svg", "<svg width=\"2\""); },
       [](const TempAssets& assets, const std::optional<std::string>& refused, const std::string&) {
         ASSERT_TRUE(refused);
         EXPECT_NE(refused->find((assets.Root() / "sprites" / "square.svg").string()),
                   std::string::npos)
             << *refused;
       }},
      {"a broken sprite added",
       [](TempAssets& assets) { assets.Write("sprites/added.svg", "<html/>"); },
       [](const TempAssets& assets, const std::optional<std::string>& refused, const std::string&) {
         ASSERT_TRUE(refused);
         EXPECT_NE(refused->find((assets.Root() / "sprites" / "added.svg").string()),
                   std::string::npos)
             << *refused;
       }},
      {"a sprite removed",
       [](TempAssets& assets) { fs::remove(assets.Root() / "sprites" / "soft.svg"); },
       [](const TempAssets&, const std::optional<std::string>& refused, const std::string& list) {
         EXPECT_EQ(refused, std::nullopt);
         EXPECT_EQ(list.find("soft "), std::string::npos) << list;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempAssets assets;
    const fs::path memo = assets.Root() / "memo" / "sprite_sizes";
    (void)SpriteSources::Load(assets.Root() / "sprites", memo);
    c.change(assets);
    std::optional<std::string> refused;
    std::string list;
    try {
      list = SpriteSources::Load(assets.Root() / "sprites", memo).List();
      EXPECT_EQ(list, SpriteSources::Load(assets.Root() / "sprites").List());
    } catch (const StartupError& error) {
      refused = error.what();
    }
    c.then(assets, refused, list);
  }
}

TEST(SpriteSources, AMissingSpriteFolderStopsTheGameNamingIt) {
  TempAssets assets;
  EXPECT_THROW((void)SpriteSources::Load(assets.Root() / "nothing"), StartupError);
}

// ---------------------------------------------------------------------------------------------

// SDL_image's rasteriser garbles dashed strokes at most sizes, with stray wedges and lines that
// change with what its memory held before; the sprites draw each dash as a stroke of its own.
TEST(SpriteSources, NoShippedSpriteUsesADashedStroke) {
  for (const auto& entry : fs::directory_iterator(fs::path(HOMEWARD_ASSETS) / "sprites")) {
    std::ifstream file(entry.path());
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("stroke-dasharray"), std::string::npos) << entry.path();
  }
}

TEST(TextEditing, TypingAndBackspaceWorkOnCodePoints) {
  struct Case {
    const char* before;
    const char* typed;  // nullptr: backspace
    int limit;
    const char* after;
  };
  const Case cases[] = {
      {"Ann", "a", 0, "Anna"},       {"Anna", "bel", 5, "Annab"},
      {"Иван", "а", 5, "Ивана"},      // two bytes per letter count as one each
      {"Ивана", "к", 5, "Ивана"},     // full: nothing more goes in
      {"Ивана", nullptr, 0, "Иван"},  // one letter, both its bytes
      {"go😀", nullptr, 0, "go"},      // four bytes
      {"", nullptr, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    const std::string after =
        c.typed != nullptr ? WithTyped(c.before, c.typed, c.limit) : WithoutLastCodePoint(c.before);
    EXPECT_EQ(after, c.after);
  }
}

// ---------------------------------------------------------------------------------------------

TEST(SceneWalk, DrawOrderIsTreeOrderWithSortingOrderLiftingASubtreeAndHiddenLeftOut) {
  Scene scene(R"(
    <object name="Root" w="720" h="1280">
      <object name="Lifted"><canvas order="2"/><object name="LiftedChild"/></object>
      <object name="A"><object name="AChild"/></object>
      <object name="Hidden" active="false"><object name="HiddenChild"/></object>
      <object name="Middle"><canvas order="1"/></object>
      <object name="Sunk"><canvas order="-1"/></object>
      <object name="B"/>
    </object>
    <object name="Second"/>)");
  // A sorting order below 0 sinks under everything else, its parent included.
  EXPECT_EQ(Names(scene.Items()),
            (std::vector<std::string>{"Sunk", "Root", "A", "AChild", "B", "Second", "Middle",
                                      "Lifted", "LiftedChild"}));
}

TEST(SceneWalk, ASortingOrderLiftsAboveEveryLowerOrderOnTheScreenNotOnlyItsSiblings) {
  // Two seats' tokens on one field, as the match screen has them: a movable token of the first
  // seat is raised to 2 over the 1 of every token, and a later overlay at 5 covers them all.
  Scene scene(R"(
    <object name="Root" w="720" h="1280">
      <object name="Tokens">
        <object name="P1">
          <object name="Movable"><canvas order="2"/><object name="Badge"/></object>
          <object name="Resting"><canvas order="1"/></object>
        </object>
        <object name="P2">
          <object name="Other"><canvas order="1"/></object>
        </object>
      </object>
      <object name="Counters"><canvas order="3"/><object name="Counter"/></object>
      <object name="Panel"/>
      <object name="Blackout"><canvas order="5"/></object>
    </object>)");
  EXPECT_EQ(Names(scene.Items()),
            (std::vector<std::string>{"Root", "Tokens", "P1", "P2", "Panel", "Resting", "Other",
                                      "Movable", "Badge", "Counters", "Counter", "Blackout"}));
  // And the tap on the shared field goes to the token drawn on top.
  scene.Object("Root/Tokens/P1/Movable").AddButton();
  scene.Object("Root/Tokens/P2/Other").AddButton();
  EXPECT_EQ(HitTest(scene.Items(), {0, 0}), &scene.Object("Root/Tokens/P1/Movable"));
}

TEST(SceneWalk, AnimatorsOffsetScaleAndFadeTheirObjectAndEverythingUnderIt) {
  Scene scene(R"(
    <object name="Root" w="720" h="1280">
      <object name="Grown" x="100" w="40" h="20">
        <animator controller="grow"/>
        <object name="Child" x="50" y="-5" w="10" h="10"/>
      </object>
    </object>)");
  scene.Object("Root/Grown").animator()->SetTrigger("grow");
  const std::vector<DrawItem> items = scene.Items();
  ASSERT_EQ(items.size(), 3U);
  const DrawItem& grown = items[1];
  EXPECT_FLOAT_EQ(grown.centre.x, 100);  // scaled about its own position, lifted by the offset
  EXPECT_FLOAT_EQ(grown.centre.y, 10);
  EXPECT_FLOAT_EQ(grown.size.x, 80);
  EXPECT_FLOAT_EQ(grown.alpha, 0.5F);
  const DrawItem& child = items[2];
  EXPECT_FLOAT_EQ(child.centre.x, 200);  // its offset from the parent doubles too
  EXPECT_FLOAT_EQ(child.centre.y, 0);
  EXPECT_FLOAT_EQ(child.size.y, 20);
  EXPECT_FLOAT_EQ(child.scale, 2);
  EXPECT_FLOAT_EQ(child.alpha, 0.5F);
}

TEST(SceneWalk, APivotPlacesTheObjectsOwnRectangleAndNotItsChildren) {
  Scene scene(R"(
    <object name="Root" w="720" h="1280">
      <object name="Corner" x="100" y="50" w="40" h="20" pivotX="0" pivotY="1">
        <object name="Child" x="10" w="10" h="10"/>
      </object>
    </object>)");
  const std::vector<DrawItem> items = scene.Items();
  ASSERT_EQ(items.size(), 3U);
  EXPECT_FLOAT_EQ(items[1].centre.x, 120) << "its upper left corner stands at its position";
  EXPECT_FLOAT_EQ(items[1].centre.y, 40);
  EXPECT_FLOAT_EQ(items[2].centre.x, 110);
  EXPECT_FLOAT_EQ(items[2].centre.y, 50);
  EXPECT_FLOAT_EQ(scene.Object("Root/Corner").Position().x, 100) << "the game reads its position";
}

TEST(SceneWalk, TapGoesToTheTopMostTappableObjectUnderIt) {
  Scene scene(R"(
    <object name="Root" w="720" h="1280">
      <object name="Back" x="-100" w="200" h="200"><button/></object>
      <object name="Front" x="-50" w="200" h="200"><button/></object>
      <object name="Field" x="200" w="100" h="50"><input/></object>
      <object name="Locked" x="-50" w="400" h="400"><button interactable="false"/></object>
      <object name="Gone" x="-150" w="100" h="100" active="false"><button/></object>
      <object name="Picture" x="-180" w="20" h="20"><image sprite="square"/></object>
      <object name="Raised" x="300" w="100" h="100"><canvas order="1"/></object>
      <object name="Under" x="300" w="100" h="100"><button/></object>
    </object>)");
  struct Case {
    Vector2 point;
    const char* target;  // nullptr: nothing gets the tap
  };
  const Case cases[] = {
      {{-120, 0}, "Front"},  // both buttons are there; the one drawn later is on top
      {{-180, 0}, "Back"},   // a picture that is not a button lets the tap through
      {{-199, 99}, "Back"},  // edges count
      {{-201, 0}, nullptr},  // only the untappable one is there
      {{200, 0}, "Field"},  {{300, 0}, "Under"},  // drawn on top, but nothing to tap
      {{0, 500}, nullptr},
  };
  const std::vector<DrawItem> items = scene.Items();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
    const GameObject* hit = HitTest(items, c.point);
    if (c.target == nullptr) {
      EXPECT_EQ(hit, nullptr) << hit->Name();
    } else {
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit->Name(), c.target);
    }
  }
}

// ---------------------------------------------------------------------------------------------

// The renderer drawing into a surface of `width` x `height` pixels.
class Canvas {
 public:
  Canvas(const Scene& scene, int width, int height, PointerLook pointer = {},
         EditingField editing = {})
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)),
        renderer_(SDL_CreateSoftwareRenderer(surface_.get())),
        sprites_(SpriteSources::Load(scene.assets.Root() / "sprites")),
        fonts_(FindFontFiles()) {
    SceneRenderer renderer(*renderer_, sprites_, fonts_,
                           [](std::string_view line) { ADD_FAILURE() << line; });
    renderer.Draw(scene.Items(), FitCanvas(width, height), editing, pointer);
    SDL_RenderPresent(renderer_.get());
    copies_ = renderer.LastCopies();
  }
  // Where the renderer copied its textures, in order.
  [[nodiscard]] const std::vector<SDL_FRect>& Copies() const { return copies_; }
  // The darkest red, green or blue of any pixel in the rectangle (255: all white).
  [[nodiscard]] int Darkest(int x0, int y0, int x1, int y1) const {
    int darkest = 255;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const Uint32 pixel = At(x, y);
        for (unsigned shift : {24U, 16U, 8U}) {
          darkest = std::min(darkest, static_cast<int>((pixel >> shift) & 0xffU));
        }
      }
    }
    return darkest;
  }
  // Pixels in the rectangle where blue stands clearly above red: the selection's purple.
  [[nodiscard]] int Purple(int x0, int y0, int x1, int y1) const {
    int purple = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const Uint32 pixel = At(x, y);
        purple += ((pixel >> 8U) & 0xffU) > ((pixel >> 24U) & 0xffU) + 30 ? 1 : 0;
      }
    }
    return purple;
  }
  // 0xRRGGBBAA at a pixel.
  [[nodiscard]] Uint32 At(int x, int y) const { return PixelAt(*surface_, x, y); }
  // Pixels in the rectangle darker than mid grey.
  [[nodiscard]] int Dark(int x0, int y0, int x1, int y1) const {
    int dark = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) dark += (At(x, y) >> 24U) < 128 ? 1 : 0;
    }
    return dark;
  }

 private:
  SurfacePtr surface_;
  RendererPtr renderer_;
  SpriteSources sprites_;
  Fonts fonts_;
  std::vector<SDL_FRect> copies_;
};

TEST(SceneRenderer, PicturesAreTintedFadedAndSkippedWhenSwitchedOff) {
  Scene scene(R"(
    <object name="Root" w="720" h="1280">
      <image sprite="square" color="#ff0000ff"/>
      <object name="Off" y="400" w="720" h="200">
        <image sprite="square" color="#00ff00ff" enabled="false"/>
        <object name="Inside" w="100" h="100"><image sprite="square" color="#0000ffff"/></object>
      </object>
      <object name="Glass" y="-400" w="720" h="200"><image sprite="square" color="#0000ff80"/></object>
    </object>)");
  const Canvas canvas(scene, 72, 128);
  EXPECT_EQ(canvas.At(36, 64), 0xff0000ffU);  // tinted white
  EXPECT_EQ(canvas.At(5, 24), 0xff0000ffU);   // the switched-off picture leaves the red
  EXPECT_EQ(canvas.At(36, 24), 0x0000ffffU);  // while its child still draws
  const Uint32 glass = canvas.At(36, 104);    // half blue over red
  EXPECT_NEAR(static_cast<int>(glass >> 24U), 127, 2);
  EXPECT_NEAR(static_cast<int>((glass >> 8U) & 0xffU), 128, 2);
}

TEST(SceneRenderer, SortingOrderDrawsASiblingOnTopAndOnlyCanvasWidePicturesSpreadPastIt) {
  Scene scene(R"(
    <object name="Root" w="720" h="1280">
      <object name="Red" w="720" h="1280"><canvas order="1"/><image sprite="square" color="#ff0000ff"/></object>
      <object name="Blue" w="720" h="1280"><image sprite="square" color="#0000ffff"/></object>
      <object name="Wide" w="2000" h="100"><image sprite="square" color="#00ff00ff"/></object>
    </object>)");
  const Canvas canvas(scene, 100, 128);  // canvas 72 wide, 14 spare on each side
  EXPECT_EQ(canvas.At(50, 20), 0xff0000ffU);
  // The picture as large as the canvas covers the spare sides; what else reaches past the
  // canvas is not drawn there.
  EXPECT_EQ(canvas.At(5, 20), 0xff0000ffU);
  EXPECT_EQ(canvas.At(5, 64), 0xff0000ffU);
  EXPECT_EQ(canvas.At(95, 64), 0xff0000ffU);
  EXPECT_EQ(canvas.At(50, 64), 0xff0000ffU) << "the sorting order still lifts Red over Wide";
}

TEST(SceneRenderer, WithoutACanvasWidePictureTheSpareSidesStayBlack) {
  Scene scene(R"(
    <object name="Root" w="720" h="1280">
      <object name="Wide" w="2000" h="100"><image sprite="square" color="#00ff00ff"/></object>
      <object name="Half" w="360" h="1280"><image sprite="square" color="#0000ffff"/></object>
    </object>)");
  const Canvas canvas(scene, 100, 128);
  EXPECT_EQ(canvas.At(50, 64), 0x0000ffffU);
  EXPECT_EQ(canvas.At(20, 64), 0x00ff00ffU);
  EXPECT_EQ(canvas.At(5, 64), 0x000000ffU);
  EXPECT_EQ(canvas.At(95, 20), 0x000000ffU);
}

TEST(SceneRenderer, AButtonUnderTheMouseIsLitAndOneHeldDownIsDarker) {
  Scene scene(R"(
    <object name="Root" w="720" h="1280">
      <object name="Left" x="-180" w="360" h="1280"><image sprite="square" color="#806040ff"/></object>
      <object name="Right" x="180" w="360" h="1280"><image sprite="square" color="#806040ff"/></object>
    </object>)");
  const Uint32 plain = 0x806040ffU;
  EXPECT_EQ(Canvas(scene, 72, 128).At(18, 64), plain);
  const GameObject* left = &scene.Object("Root/Left");
  const Canvas hovered(scene, 72, 128, {left, nullptr});
  const Canvas pressed(scene, 72, 128, {left, left});
  auto channel = [](Uint32 pixel, unsigned shift) {
    return static_cast<int>((pixel >> shift) & 0xffU);
  };
  for (unsigned shift : {24U, 16U, 8U}) {
    EXPECT_GT(channel(hovered.At(18, 64), shift), channel(plain, shift)) << "lit, " << shift;
    EXPECT_LT(channel(pressed.At(18, 64), shift), channel(plain, shift)) << "held, " << shift;
  }
  EXPECT_EQ(hovered.At(54, 64), plain) << "only the button under the mouse";
  EXPECT_EQ(pressed.At(54, 64), plain);
}

TEST(SceneRenderer, ASoftSpriteMadeWithFewerPixelsStillFillsItsRectangleExactly) {
  Scene scene(R"(
    <object name="Root" w="720" h="1280">
      <object name="Soft" x="-85" y="155" w="270" h="330"><image sprite="soft"/></object>
    </object>)");
  scene.assets.Write(
      "sprites/soft.svg",
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" )"
      R"(data-raster-scale="0.5"><rect width="10" height="10" fill="#ffffff"/></svg>)");
  // 270 x 330 units at a tenth are 27 x 33 pixels, made as 14 x 17 and stretched back: the
  // rectangle covers x 14 to 40 and y 32 to 64.
  const Canvas canvas(scene, 72, 128);
  for (const auto& [x, y] : {std::pair{14, 32}, {40, 32}, {14, 64}, {40, 64}, {27, 48}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    EXPECT_EQ(canvas.At(x, y), 0xffffffffU);
  }
  for (const auto& [x, y] : {std::pair{13, 48}, {41, 48}, {27, 31}, {27, 65}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    EXPECT_EQ(canvas.At(x, y), 0x000000ffU);
  }
}

TEST(SceneRenderer, LabelsDrawTheirTextInTheirRectangle) {
  Scene scene(R"(
    <object name="Root" w="720" h="1280">
      <image sprite="square"/>
      <object name="Title" y="400" w="600" h="100"><text value="Homeward Путь" size="60"/></object>
      <object name="Blank" y="-400" w="600" h="100"><text value="" size="60"/></object>
      <object name="Left" y="0" w="600" h="100"><text value="ab" size="60" align="left"/></object>
    </object>)");
  const Canvas canvas(scene, 360, 640);  // half size
  EXPECT_GT(canvas.Dark(30, 95, 330, 145), 500);
  EXPECT_EQ(canvas.Dark(0, 0, 360, 90), 0);
  EXPECT_EQ(canvas.Dark(0, 150, 360, 290), 0);
  EXPECT_EQ(canvas.Dark(0, 490, 360, 640), 0);
  // Left aligned: ink near the left edge of the rectangle, none in its right half.
  EXPECT_GT(canvas.Dark(30, 295, 90, 345), 50);
  EXPECT_EQ(canvas.Dark(180, 295, 330, 345), 0);
}

// A field shows its hint greyed while it is empty, its text in dark ink, the selection behind
// a selected text, and its text faded with its picture. A name wider than the field scrolls
// to its end only while it is typed into; afterwards it shows from its first letter.
TEST(SceneRenderer, AFieldShowsItsHintGreyedItsSelectionAndItsNameFromItsStart) {
  Scene scene(R"(
    <object name="Root" w="720" h="1280">
      <image sprite="square"/>
      <object name="Hinted" y="400" w="600" h="100"><input/></object>
      <object name="Named" y="200" w="600" h="100"><input value="Ann"/></object>
      <object name="Faded" y="0" w="600" h="100">
        <image sprite="square" color="#ffffff73"/><input value="Ann"/>
      </object>
      <object name="Long" y="-200" w="300" h="100"><input value="WWWWWWWWWWWW"/></object>
    </object>)");
  scene.Object("Root/Hinted").input()->SetHint("Player 1");
  scene.Object("Root/Named").input()->SetHint("Player 2");
  // Rows at half size: Hinted 95 to 145, Named 195 to 245, Faded 295 to 345.
  const Canvas plain(scene, 360, 640);
  EXPECT_GT(plain.Darkest(40, 95, 320, 145), 90) << "the hint is grey";
  EXPECT_LT(plain.Darkest(40, 95, 320, 145), 160) << "and still readable";
  EXPECT_LT(plain.Darkest(40, 195, 320, 245), 80) << "a name is dark";
  EXPECT_GT(plain.Darkest(40, 295, 320, 345), 120) << "a faded field's name is faded";
  EXPECT_EQ(plain.Purple(30, 195, 330, 245), 0);

  const GameObject* named = &scene.Object("Root/Named");
  const Canvas selected(scene, 360, 640, {}, {named, false, true});
  EXPECT_GT(selected.Purple(30, 195, 330, 245), 200) << "the selection is shown";
  EXPECT_LT(selected.Darkest(40, 195, 320, 245), 80) << "over it the name";
  const Canvas typing(scene, 360, 640, {}, {named, true, false});
  EXPECT_EQ(typing.Purple(30, 195, 330, 245), 0);

  // The long name's texture is copied last: at the field's inset, or further left while typed.
  const GameObject* longName = &scene.Object("Root/Long");
  const float inset = 100.0F * 0.2F / 2.0F;
  const float left = 180.0F - 75.0F + inset;
  const Canvas resting(scene, 360, 640);
  EXPECT_NEAR(resting.Copies().back().x, left, 1.0F) << "from its first letter";
  const Canvas typed(scene, 360, 640, {}, {longName, true, false});
  EXPECT_LT(typed.Copies().back().x, left - 20.0F) << "scrolled to its end";
  EXPECT_GT(typed.Copies().back().x + typed.Copies().back().w, 180.0F + 75.0F - inset - 2.0F);
}

TEST(WindowIcon, TheGameIconIsRasterisedFromItsOwnArt) {
  SurfacePtr icon = RasteriseWindowIcon(128);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->w, 128);
  EXPECT_EQ(icon->h, 128);
  SurfacePtr pixels(SDL_ConvertSurfaceFormat(icon.get(), SDL_PIXELFORMAT_RGBA32, 0));
  ASSERT_TRUE(pixels);
  // The four yards in the seats' colours, in the icon's corners, between their token rings.
  EXPECT_EQ(PixelAt(*pixels, 18, 32), 0xf7c325ffU);
  EXPECT_EQ(PixelAt(*pixels, 110, 32), 0x37b866ffU);
  EXPECT_EQ(PixelAt(*pixels, 110, 82), 0xec4a4affU);
  EXPECT_EQ(PixelAt(*pixels, 18, 110), 0x3a8aecffU);
}

// ---------------------------------------------------------------------------------------------

// The mixer as the game opens it, with whatever it logs.
struct Mixer {
  explicit Mixer(const char* driver, bool musicAfterFrames = false) : resources(HOMEWARD_ASSETS) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    audio = std::make_unique<MixerAudio>(
        resources, [this](std::string_view line) { log.emplace_back(line); }, musicAfterFrames);
  }
  Resources resources;
  std::vector<std::string> log;
  std::unique_ptr<MixerAudio> audio;
};

TEST(MixerAudio, EverySourceHasItsOwnVoiceAndMutingKeepsItPlaying) {
  Mixer mixer("dummy");
  MixerAudio& audio = *mixer.audio;
  ASSERT_TRUE(mixer.log.empty()) << mixer.log.front();
  // More sources than the mixer starts with channels, each with a clip that lasts.
  for (std::uint32_t source = 1; source <= 20; ++source)
    audio.Play(source, "menu_music", false, false);
  audio.Play(21, "match_music", true, true);
  for (std::uint32_t source : {1U, 20U, 21U}) EXPECT_TRUE(audio.IsPlaying(source)) << source;

  audio.SetMuted(1, true);
  EXPECT_TRUE(audio.IsPlaying(1));
  audio.Stop(21);
  EXPECT_FALSE(audio.IsPlaying(21));
  EXPECT_TRUE(audio.IsPlaying(20));
  audio.Release(1);
  EXPECT_FALSE(audio.IsPlaying(1));
  audio.Play(22, "menu_music", false, false);  // on the channel source 1 gave back
  EXPECT_TRUE(audio.IsPlaying(22));
  EXPECT_TRUE(audio.IsPlaying(2));
  EXPECT_FALSE(audio.IsPlaying(99));

  EXPECT_TRUE(audio.HasClip("menu_click"));
  EXPECT_FALSE(audio.HasClip("no_such_clip"));
  audio.Play(3, "no_such_clip", false, false);
  audio.Play(4, "no_such_clip", false, false);
  EXPECT_FALSE(audio.IsPlaying(3));
  EXPECT_EQ(mixer.log.size(), 1U);
}

TEST(MixerAudio, ALoopStreamsAsMusicHeldByTheSourceThatPlayedALoopLast) {
  Mixer mixer("dummy");
  MixerAudio& audio = *mixer.audio;
  audio.Play(1, "menu_music", true, false);
  audio.Play(2, "menu_click", false, false);
  EXPECT_TRUE(audio.IsPlaying(1));

  audio.Play(3, "match_music", true, false);
  EXPECT_TRUE(audio.IsPlaying(3));
  EXPECT_FALSE(audio.IsPlaying(1));
  audio.SetMuted(3, true);
  EXPECT_TRUE(audio.IsPlaying(3));
  // Only the holder stops the music: the one it took over from, or an effect, does not.
  audio.Stop(1);
  audio.Release(2);
  EXPECT_TRUE(audio.IsPlaying(3));
  audio.Play(3, "menu_click", false, false);
  EXPECT_FALSE(audio.IsPlaying(1));
  audio.Play(1, "menu_music", true, false);
  audio.Release(1);
  EXPECT_FALSE(audio.IsPlaying(1));
  EXPECT_TRUE(mixer.log.empty()) << mixer.log.front();
}

// Music asked for during a frame opens its stream only once the frame is shown, and plays as if
// it had started at once: it counts as playing, takes the stream from the loop before, and a stop
// or a mute before the frame is shown holds.
TEST(MixerAudio, MusicWaitsForTheFrameToBeShownAndCountsAsPlayingMeanwhile) {
  Mixer mixer("dummy", /*musicAfterFrames=*/true);
  MixerAudio& audio = *mixer.audio;
  ASSERT_TRUE(mixer.log.empty()) << mixer.log.front();
  audio.Play(1, "menu_music", true, false);
  EXPECT_TRUE(audio.IsPlaying(1));
  EXPECT_FALSE(audio.Silent());
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  audio.StartWaitingMusic();
  EXPECT_NE(Mix_PlayingMusic(), 0);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);

  audio.Play(2, "match_music", true, false);
  EXPECT_FALSE(audio.IsPlaying(1));
  EXPECT_TRUE(audio.IsPlaying(2));
  audio.SetMuted(2, true);
  audio.StartWaitingMusic();
  EXPECT_NE(Mix_PlayingMusic(), 0);
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);

  audio.Play(3, "menu_music", true, false);
  audio.Stop(3);
  audio.StartWaitingMusic();
  EXPECT_FALSE(audio.IsPlaying(3));
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_TRUE(audio.Silent());
  EXPECT_TRUE(mixer.log.empty()) << mixer.log.front();
}

// The volume of the one voice that plays, a mixer channel or the music stream; -1 when none or
// several do.
int PlayingVolume() {
  int volume = -1;
  int playing = 0;
  for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
    if (Mix_Playing(channel) == 0) continue;
    ++playing;
    volume = Mix_Volume(channel, -1);
  }
  if (Mix_PlayingMusic() != 0) {
    ++playing;
    volume = Mix_VolumeMusic(-1);
  }
  return playing == 1 ? volume : -1;
}

TEST(MixerAudio, TheChannelIsSilentExactlyWhileItsSourceIsMuted) {
  Mixer mixer("dummy");
  MixerAudio& audio = *mixer.audio;
  ASSERT_TRUE(mixer.log.empty()) << mixer.log.front();
  struct Step {
    const char* what;
    std::function<void()> act;
    int volume;
  };
  const Step steps[] = {
      {"played muted", [&] { audio.Play(1, "menu_music", true, true); }, 0},
      {"unmuted", [&] { audio.SetMuted(1, false); }, MIX_MAX_VOLUME},
      {"muted while playing", [&] { audio.SetMuted(1, true); }, 0},
      {"played again unmuted", [&] { audio.Play(1, "match_music", true, false); }, MIX_MAX_VOLUME},
      {"muted again", [&] { audio.SetMuted(1, true); }, 0},
      {"played again muted", [&] { audio.Play(1, "menu_music", true, true); }, 0},
      {"another source plays unmuted",
       [&] {
         audio.Stop(1);
         audio.Play(2, "menu_music", true, false);
       },
       MIX_MAX_VOLUME},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(PlayingVolume(), step.volume) << step.what;
  }
}

TEST(MixerAudio, EveryClipTheGameShipsDecodes) {
  Mixer mixer("dummy");
  int clips = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(HOMEWARD_ASSETS) / "audio")) {
    if (entry.path().extension() != ".ogg") continue;
    ++clips;
    // Decoded whole as an effect, and opened as a stream as music.
    const auto source = static_cast<std::uint32_t>(clips);
    mixer.audio->Play(source, entry.path().stem().string(), false, true);
    mixer.audio->Play(source + 100, entry.path().stem().string(), true, true);
    EXPECT_TRUE(mixer.audio->IsPlaying(source + 100)) << entry.path();
  }
  EXPECT_GE(clips, 9);
  EXPECT_TRUE(mixer.log.empty()) << mixer.log.front();
}

TEST(MixerAudio, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
  Mixer mixer("no-such-audio-driver");
  MixerAudio& audio = *mixer.audio;
  ASSERT_EQ(mixer.log.size(), 1U);
  EXPECT_NE(mixer.log.front().find("runs silent"), std::string::npos) << mixer.log.front();
  // The music logic asks whether its loop plays; a one-shot is over as far as anyone hears.
  audio.Play(1, "menu_music", true, false);
  audio.Play(2, "menu_click", false, false);
  EXPECT_TRUE(audio.IsPlaying(1));
  EXPECT_FALSE(audio.IsPlaying(2));
  audio.Stop(1);
  EXPECT_FALSE(audio.IsPlaying(1));
  EXPECT_EQ(mixer.log.size(), 1U);
}

TEST(MixerAudio, ADeviceThatWillNotOpenLeavesTheAudioSubsystemUpUntilTheGameEnds) {
  // Quitting SDL's audio at once joins its device-watching thread, up to a tenth of a second
  // before the first frame on a machine without sound.
  setenv("AUDIODEV", "homeward-no-such-device", 1);
  auto mixer = std::make_unique<Mixer>("alsa");
  unsetenv("AUDIODEV");
  if (mixer->log.empty() || mixer->log.front().find("no audio device (ALSA") == std::string::npos) {
    GTEST_SKIP() << "no ALSA driver to refuse the device";
  }
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0U);
  mixer.reset();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0U);
}

// ---------------------------------------------------------------------------------------------

TEST(SdlSystemLanguage, PlatformLanguageIsTheUsersFirstPreferredLocale) {
  struct Case {
    const char* variable;
    const char* value;
    SystemLanguage language;
  };
  const Case cases[] = {
      {"LANG", "ru_RU.UTF-8", SystemLanguage::Russian},
      {"LANGUAGE", "pt_BR:en_US", SystemLanguage::Portuguese},
      {"LANG", "de_AT", SystemLanguage::German},
      {"LANG", "xx_YY.UTF-8", SystemLanguage::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    for (const char* variable : {"LANGUAGE", "LANG"}) unsetenv(variable);
    setenv(c.variable, c.value, 1);
    const SdlSystemLanguage source;
    EXPECT_EQ(source.PlatformLanguage(), c.language);
    EXPECT_FALSE(source.LocaleDisplayLanguage().has_value());
  }
}

// ---------------------------------------------------------------------------------------------

TEST(SdlLog, DetailLinesStayOutOfTheTerminalUntilDebugPriorityIsAskedFor) {
  struct Captured {
    std::vector<std::pair<SDL_LogPriority, std::string>> lines;
  } captured;
  SDL_LogOutputFunction previous = nullptr;
  void* previousData = nullptr;
  SDL_LogGetOutputFunction(&previous, &previousData);
  SDL_LogSetOutputFunction(
      [](void* data, int, SDL_LogPriority priority, const char* message) {
        static_cast<Captured*>(data)->lines.emplace_back(priority, message);
      },
      &captured);
  SDL_LogResetPriorities();
  WriteDebugLogLine("PLAYER ID 1");
  EXPECT_TRUE(captured.lines.empty()) << "SDL's default priority leaves debug lines out";
  SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
  WriteDebugLogLine("PLAYER ID 2");
  SDL_LogResetPriorities();
  SDL_LogSetOutputFunction(previous, previousData);
  ASSERT_EQ(captured.lines.size(), 1U);
  EXPECT_EQ(captured.lines[0].first, SDL_LOG_PRIORITY_DEBUG);
  EXPECT_EQ(captured.lines[0].second, "PLAYER ID 2");
}

}  // namespace
}  // namespace homeward
