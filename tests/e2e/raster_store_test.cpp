// The store of rasterised sprites: a picture comes back as it was kept, a damaged or foreign file
// is not taken for one, the folder stays under its size, and the sprite cache takes the first
// frame's pictures from it, making again only what changed; the text cache takes the first frame's
// texts from it in the same way.

#include "platform/sdl/raster_store.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/canvas_view.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/scene_walk.h"
#include "platform/sdl/sprite_cache.h"
#include "platform/sdl/sprite_sources.h"
#include "platform/sdl/text_cache.h"
#include "support/test_session.h"

namespace homeward {
namespace {

namespace fs = std::filesystem;

// A folder of its own per test, removed after it.
class Folder {
 public:
  Folder() {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("homeward-raster-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  [[nodiscard]] const fs::path& Path() const { return path_; }
  [[nodiscard]] std::vector<fs::path> Files(const fs::path& under) const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(path_ / under)) files.push_back(entry.path());
    return files;
  }

 private:
  fs::path path_;
};

SurfacePtr Filled(int width, int height, Uint32 abgr) {
  SurfacePtr picture(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888));
  SDL_FillRect(picture.get(), nullptr, abgr);
  return picture;
}

Uint32 At(const SDL_Surface& picture, int x, int y) {
  return static_cast<const Uint32*>(picture.pixels)[y * picture.pitch / 4 + x];
}

TEST(RasterStore, APictureComesBackAsItWasKept) {
  Folder folder;
  const RasterStore store(folder.Path() / "sprites");
  EXPECT_EQ(store.Load(7, 30, 20), nullptr) << "nothing kept yet";
  SurfacePtr picture = Filled(30, 20, 0x80402010U);
  static_cast<Uint32*>(picture->pixels)[5] = 0xff0000ffU;
  ASSERT_TRUE(store.Save(7, *picture)) << "the folder is made as it is needed";
  SurfacePtr back = store.Load(7, 30, 20);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->format->format, picture->format->format);
  EXPECT_EQ(At(*back, 0, 0), 0x80402010U);
  EXPECT_EQ(At(*back, 5, 0), 0xff0000ffU);
  EXPECT_EQ(store.Load(8, 30, 20), nullptr) << "another key";
  EXPECT_EQ(store.Load(7, 20, 30), nullptr) << "another size";
}

TEST(RasterStore, ADamagedFileIsNotTakenForAPicture) {
  Folder folder;
  const RasterStore store(folder.Path());
  ASSERT_TRUE(store.Save(7, *Filled(30, 20, 0xff00ff00U)));
  const std::vector<fs::path> files = folder.Files("");
  ASSERT_EQ(files.size(), 1U) << "the picture is written aside and renamed, nothing left over";
  const fs::path file = files.front();
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string flipped = bytes;
  flipped[bytes.size() - 7] = static_cast<char>(flipped[bytes.size() - 7] ^ 0x01);
  std::string foreign = bytes;
  foreign[0] = 'X';
  const Case cases[] = {
      {"cut short", bytes.substr(0, bytes.size() - 4)},
      {"one bit of a pixel changed", flipped},
      {"not one of its files", foreign},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(store.Load(7, 30, 20), nullptr) << c.what;
  }
}

TEST(RasterStore, NoFolderKeepsNothingAndAFolderThatCannotBeMadeStopsNothing) {
  const RasterStore none(std::nullopt);
  EXPECT_FALSE(none.Save(1, *Filled(4, 4, 0)));
  EXPECT_EQ(none.Load(1, 4, 4), nullptr);
  none.Trim(0);
  Folder folder;
  std::ofstream(folder.Path() / "file") << "in the way";
  const RasterStore blocked(folder.Path() / "file" / "sprites");
  EXPECT_FALSE(blocked.Save(1, *Filled(4, 4, 0)));
  EXPECT_EQ(blocked.Load(1, 4, 4), nullptr);
}

TEST(RasterStore, TrimmingDropsTheOldestPicturesFirst) {
  Folder folder;
  const RasterStore store(folder.Path());
  const fs::file_time_type now = fs::file_time_type::clock::now();
  for (std::uint64_t key = 1; key <= 4; ++key) {
    ASSERT_TRUE(store.Save(key, *Filled(32, 32, 0xffffffffU)));
  }
  // Written in the order 3, 1, 4, 2.
  const int age[] = {0, 30, 10, 40, 20};
  for (const fs::path& file : folder.Files("")) {
    const std::uint64_t key = std::stoull(file.stem().string(), nullptr, 16);
    fs::last_write_time(file, now - std::chrono::minutes(age[key]));
  }
  const std::uintmax_t each = fs::file_size(folder.Files("").front());
  store.Trim(2 * each);
  EXPECT_EQ(store.Load(3, 32, 32), nullptr);
  EXPECT_EQ(store.Load(1, 32, 32), nullptr);
  EXPECT_NE(store.Load(4, 32, 32), nullptr);
  EXPECT_NE(store.Load(2, 32, 32), nullptr);
}

// A surface to draw on with SDL's software renderer.
struct Canvas {
  SurfacePtr target{SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ABGR8888)};
  RendererPtr renderer{SDL_CreateSoftwareRenderer(target.get())};

  // The colour the texture of `sprite` at 40 x 20 shows in its middle, from a cache that looks
  // in `store` first.
  Uint32 Middle(const SpriteSources& sources, const RasterStore& store, const std::string& sprite) {
    SpriteCache cache(
        *renderer, sources, [](std::string_view line) { ADD_FAILURE() << line; }, &store);
    const SpriteSize wanted{&sprite, 40, 20};
    cache.Prepare({&wanted, 1});
    const CachedTexture* texture = cache.Get(sprite, 40, 20);
    EXPECT_NE(texture, nullptr);
    if (texture == nullptr) return 0;
    SDL_SetTextureBlendMode(texture->texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer.get(), texture->texture, nullptr, nullptr);
    SDL_RenderPresent(renderer.get());
    return At(*target, 32, 32);
  }
};

void WriteSprite(const fs::path& folder, const char* fill) {
  fs::create_directories(folder);
  std::ofstream(folder / "plain.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" )"
      << R"(height="10" fill=")" << fill << R"("/></svg>)";
}

TEST(RasterStore, TheFirstFramesPicturesComeFromTheStoreAndAChangedSpriteIsMadeAgain) {
  Folder folder;
  const fs::path sprites = folder.Path() / "assets";
  const RasterStore store(folder.Path() / "store");
  WriteSprite(sprites, "#ff0000");
  Canvas canvas;
  const std::string sprite = "plain";
  EXPECT_EQ(canvas.Middle(SpriteSources::Load(sprites), store, sprite), 0xff0000ffU);
  std::vector<fs::path> kept = folder.Files("store");
  ASSERT_EQ(kept.size(), 1U) << "the picture made is kept";

  // The kept picture replaced by a blue one of the same name: a later start shows what is kept,
  // without making it again.
  const std::uint64_t key = std::stoull(kept.front().stem().string(), nullptr, 16);
  ASSERT_NE(store.Load(key, 40, 20), nullptr);
  ASSERT_TRUE(store.Save(key, *Filled(40, 20, 0xffff0000U)));
  EXPECT_EQ(canvas.Middle(SpriteSources::Load(sprites), store, sprite), 0xffff0000U);

  // A kept picture damaged on the disk is made again, and kept again.
  {
    std::fstream file(kept.front(), std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(-5, std::ios::end);
    file.put('\x7f');
  }
  EXPECT_EQ(canvas.Middle(SpriteSources::Load(sprites), store, sprite), 0xff0000ffU);
  EXPECT_NE(store.Load(key, 40, 20), nullptr);

  // A sprite that changed is not found under its old name, and is made again.
  WriteSprite(sprites, "#00ff00");
  EXPECT_EQ(canvas.Middle(SpriteSources::Load(sprites), store, sprite), 0xff00ff00U);
  EXPECT_EQ(folder.Files("store").size(), 2U);
}

// The main menu's first frame, its background made in bands among the rest, drawn from pictures
// made then and there, from the store being filled, and from the store: the same to the pixel.
TEST(RasterStore, TheMenusFirstFrameFromTheStoreIsTheFrameMadeAfresh) {
  Folder folder;
  const RasterStore store(folder.Path());
  std::unique_ptr<HeadlessSession> session = testing::MakeSession();
  session->LoadScreen("menu");
  session->RunFrames(1);
  std::vector<DrawItem> items;
  CollectDrawItems(session->engine().ScreenRoots(), session->engine().Survivors(), items);
  const SpriteSources sprites = SpriteSources::Load(fs::path(HOMEWARD_ASSETS) / "sprites");
  Fonts fonts(FindFontFiles());
  constexpr int kWidth = 489;
  constexpr int kHeight = 870;
  auto frame = [&](const RasterStore* from) {
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888));
    RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    SceneRenderer(
        *renderer, sprites, fonts, [](std::string_view line) { ADD_FAILURE() << line; }, from)
        .Draw(items, FitCanvas(kWidth, kHeight), {});
    SDL_RenderPresent(renderer.get());
    return std::vector<Uint32>(static_cast<const Uint32*>(surface->pixels),
                               static_cast<const Uint32*>(surface->pixels) + kWidth * kHeight);
  };
  const std::vector<Uint32> fresh = frame(nullptr);
  EXPECT_EQ(frame(&store), fresh) << "filling the store";
  EXPECT_GT(folder.Files("").size(), 5U);
  EXPECT_EQ(frame(&store), fresh) << "from the store";
}

// Where a text's texture is drawn, white over black, to be looked at: the renderer that made it.
class TextOutput {
 public:
  [[nodiscard]] SDL_Renderer& Renderer() { return *renderer_; }
  [[nodiscard]] std::vector<Uint32> Shown(const CachedTexture& text) {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    const SDL_Rect place{0, 0, text.width, text.height};
    EXPECT_EQ(SDL_RenderCopy(renderer_.get(), text.texture, nullptr, &place), 0) << SDL_GetError();
    SDL_RenderPresent(renderer_.get());
    std::vector<Uint32> pixels;
    for (int y = 0; y < text.height; ++y) {
      const auto* row = static_cast<const Uint32*>(surface_->pixels) + y * surface_->pitch / 4;
      for (int x = 0; x < text.width; ++x) pixels.push_back(row[x] & 0xffffffU);
    }
    return pixels;
  }

 private:
  SurfacePtr surface_{SDL_CreateRGBSurfaceWithFormat(0, 600, 300, 32, SDL_PIXELFORMAT_RGB888)};
  RendererPtr renderer_{SDL_CreateSoftwareRenderer(surface_.get())};
};

// A text set afresh, one kept in the store by the first frame, and that one taken from the store
// by the next start: the same to the pixel. A text with a character of another font, and any
// text after the first frame, is not kept.
TEST(RasterStore, TheFirstFramesTextsInTheGamesTypefaceComeFromTheStore) {
  Folder folder;
  const RasterStore store(folder.Path());
  Fonts fonts(FindFontFiles());
  TextOutput output;
  SDL_Renderer& renderer = output.Renderer();
  struct Case {
    const char* text;
    TextStyle style;
  };
  const Case cases[] = {
      {"Weiterspielen", {24, 0, false, TextAlign::Center, false}},
      {"Настройки", {30, 120, true, TextAlign::Left, true}},
      {"A longer text that wraps over lines", {18, 90, false, TextAlign::Right, false}},
  };
  auto shown = [&](TextCache& cache, const Case& c) {
    const CachedTexture* texture = cache.Get(c.text, c.style);
    EXPECT_NE(texture, nullptr) << c.text;
    return texture == nullptr ? std::vector<Uint32>{} : output.Shown(*texture);
  };
  TextCache fresh(renderer, fonts);
  TextCache filling(renderer, fonts, &store);
  std::vector<std::vector<Uint32>> made;
  for (const Case& c : cases) {
    made.push_back(shown(fresh, c));
    EXPECT_GT(made.back().size() - std::count(made.back().begin(), made.back().end(), 0U), 0U)
        << c.text << " shows";
    EXPECT_EQ(shown(filling, c), made.back()) << c.text << ", filling the store";
  }
  ASSERT_EQ(folder.Files("").size(), std::size(cases));
  EXPECT_NE(filling.Get("名前 Anna", {24, 0, false, TextAlign::Center, true}), nullptr);
  EXPECT_EQ(folder.Files("").size(), std::size(cases)) << "a character of another font";
  filling.FirstFrameDrawn();
  EXPECT_NE(filling.Get("Later", {24, 0, false, TextAlign::Center, false}), nullptr);
  EXPECT_EQ(folder.Files("").size(), std::size(cases)) << "after the first frame";

  // The next start sets none of them: it shows what the store holds, which here is green for
  // one text, and a damaged file is set afresh.
  const std::vector<fs::path> files = folder.Files("");
  const std::uint64_t replaced = std::stoull(files[0].stem().string(), nullptr, 16);
  const std::optional<RasterStore::Found> kept = store.Find(replaced);
  ASSERT_TRUE(kept.has_value());
  ASSERT_TRUE(store.Save(replaced, *Filled(kept->Width(), kept->Height(), 0xff00ff00U)));
  std::fstream(files[1], std::ios::in | std::ios::out | std::ios::binary)
      .seekp(-1, std::ios::end)
      .put('\x7f');
  TextCache next(renderer, fonts, &store);
  int green = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::vector<Uint32> now = shown(next, cases[i]);
    if (!now.empty() &&
        std::all_of(now.begin(), now.end(), [](Uint32 pixel) { return pixel == 0x00ff00U; })) {
      ++green;
    } else {
      EXPECT_EQ(now, made[i]) << cases[i].text << ", from the store";
    }
  }
  EXPECT_EQ(green, 1) << "the texts come from the store";
}

// The typeface's files name its texts in the store: the same file elsewhere or written anew is
// another typeface as far as the store knows.
TEST(RasterStore, ATypefaceFileMovedOrWrittenAgainNamesItsTextsAnew) {
  Folder folder;
  const FontFiles installed = FindFontFiles();
  const fs::path copy = folder.Path() / installed.regular.filename();
  fs::copy_file(installed.regular, copy);
  const std::uint64_t original = Fonts(installed).Identity();
  EXPECT_EQ(Fonts(installed).Identity(), original);
  const std::uint64_t moved = Fonts(FontFiles{copy, installed.bold}).Identity();
  EXPECT_NE(moved, original);
  fs::last_write_time(copy, fs::last_write_time(copy) + std::chrono::seconds(5));
  EXPECT_NE(Fonts(FontFiles{copy, installed.bold}).Identity(), moved);
}

}  // namespace
}  // namespace homeward
