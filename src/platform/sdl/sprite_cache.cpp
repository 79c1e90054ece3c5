#include "platform/sdl/sprite_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/sdl/thread_support.h"

namespace homeward {

namespace {

// Enough for every sprite of a few screens at two window sizes.
constexpr size_t kCapacity = 512;
// A soft picture of more pixels than this is rasterised in bands of about this many side by
// side: a background would otherwise keep a first frame waiting long after the rest are made.
// Only soft ones: the rasteriser can shade a thin stroke's edge a little differently in a band
// than in the whole, which a picture of broad soft shapes never shows.
constexpr int kBandPixels = 32 * 1024;
constexpr int kMostBands = 8;
// The store keeps the first frames of a few window sizes.
constexpr std::uintmax_t kStoreBytes = 48ULL << 20U;

// The smaller of the two limits, so that one number can clamp width and height alike. A failed
// query or a limit of zero falls back to 4096.
int MaxTextureSide(SDL_Renderer& renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(&renderer, &info) == 0 && info.max_texture_width > 0 &&
      info.max_texture_height > 0) {
    return std::min(info.max_texture_width, info.max_texture_height);
  }
  return 4096;
}

bool DrawsOnTheProcessor(SDL_Renderer& renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(&renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The picture smoothed up to `size`; the picture as it was when it cannot be.
SurfacePtr StretchedTo(SurfacePtr surface, SDL_Point size) {
  // The linear stretch works between 32-bit surfaces of one format, so the new surface takes over
  // the format of the source.
  SurfacePtr stretched(
      SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, surface->format->format));
  if (!stretched || SDL_SoftStretchLinear(surface.get(), nullptr, stretched.get(), nullptr) != 0) {
    return surface;
  }
  return stretched;
}

// Whether every pixel of these rows is wholly opaque. A picture without an alpha channel is.
bool WhollyOpaque(const void* pixels, int pitch, int width, int height, Uint32 format) {
  int bits = 0;
  Uint32 red = 0;
  Uint32 green = 0;
  Uint32 blue = 0;
  Uint32 alpha = 0;
  if (SDL_PixelFormatEnumToMasks(format, &bits, &red, &green, &blue, &alpha) == SDL_FALSE ||
      bits != 32) {
    return false;
  }
  if (alpha == 0) return true;
  for (int y = 0; y < height; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(pixels) +
                                        static_cast<size_t>(y) * static_cast<size_t>(pitch));
    // All of a row at once, which the compiler makes a few wide ands: most pictures with any
    // transparency show it in their first rows, and a background is read in a fraction of a
    // millisecond.
    Uint32 all = alpha;
    for (int x = 0; x < width; ++x) all &= row[x];
    if (all != alpha) return false;
  }
  return true;
}

bool WhollyOpaque(SDL_Surface& surface) {
  if (SDL_LockSurface(&surface) != 0) return false;
  const bool opaque =
      WhollyOpaque(surface.pixels, surface.pitch, surface.w, surface.h, surface.format->format);
  SDL_UnlockSurface(&surface);
  return opaque;
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer& renderer, const SpriteSources& sources,
                         std::function<void(std::string_view)> log,
                         const RasterStore* firstFrameStore)
    : renderer_(&renderer),
      sources_(&sources),
      log_(std::move(log)),
      textures_(kCapacity),
      store_(firstFrameStore),
      maxSide_(MaxTextureSide(renderer)),
      stretchOnce_(DrawsOnTheProcessor(renderer)) {}

// Clamping comes before the key is written, so sizes that clamp alike share one texture. With a
// maxSide_ of 4096, "tree" at 5000 by 0 becomes "tree|4096x1".
SDL_Point SpriteCache::BuildKey(const std::string& sprite, int width, int height) {
  width = std::clamp(width, 1, maxSide_);
  height = std::clamp(height, 1, maxSide_);
  key_.assign(sprite);
  key_ += '|';
  AppendNumber(key_, width);
  key_ += 'x';
  AppendNumber(key_, height);
  return {width, height};
}

SDL_Point SpriteCache::MadeSize(const std::string& sprite, SDL_Point size) const {
  // A soft sprite is made with fewer pixels; the renderer stretches it to the size asked.
  const float detail = sources_->DetailOf(sprite);
  // With a detail of 0.25 a side of 200 is made with 50 pixels, and a side of 1 keeps 1 where
  // rounding alone would give 0.
  auto scaled = [detail](int side) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(side) * detail)));
  };
  return {scaled(size.x), scaled(size.y)};
}

// A null surface passes through, so that Keep can still report why there is none.
SurfacePtr SpriteCache::Finished(SurfacePtr surface, SDL_Point size) const {
  if (!surface || !stretchOnce_ || (surface->w == size.x && surface->h == size.y)) return surface;
  return StretchedTo(std::move(surface), size);
}

const CachedTexture* SpriteCache::Keep(const std::string& key, const std::string& sprite,
                                       const SurfacePtr& surface, std::string error) {
  TexturePtr texture;
  if (surface) {
    texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!texture) error = SDL_GetError();
  }
  if (!texture) {
    if (reported_.insert(sprite).second) log_("sprite " + sprite + " cannot be drawn: " + error);
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  return &textures_.Put(key, std::move(texture), surface->w, surface->h, WhollyOpaque(*surface));
}

void SpriteCache::RasteriseAll() {
  order_.resize(bands_.size());
  std::iota(order_.begin(), order_.end(), size_t{0});
  if (!kCanStartThreads) {
    // Alone (in a page), the smallest pictures come first. A browser runs a function in quickly
    // made code until it has been busy for a while, and then, from its next call, in faster code
    // made meanwhile: a large background rasterised after the small pictures is made in that
    // faster code, in less than half the time it took first.
    auto pixels = [this](size_t band) {
      return static_cast<long>(bands_[band].rows) * missing_[bands_[band].missing].made.x;
    };
    std::stable_sort(order_.begin(), order_.end(),
                     [&pixels](size_t a, size_t b) { return pixels(a) < pixels(b); });
  }
  std::atomic<size_t> next{0};
  auto work = [this, &next] {
    for (size_t i = next++; i < order_.size(); i = next++) {
      Band& band = bands_[order_[i]];
      const Missing& missing = missing_[band.missing];
      band.surface = band.text.empty()
                         ? sources_->Rasterise(missing.sprite, missing.made.x, missing.made.y,
                                               band.top, band.rows, band.error)
                         : SpriteSources::RasteriseText(band.text, band.error);
    }
  };
  // This thread takes its share too, so where no thread can be started it simply makes them
  // all.
  std::vector<std::thread> helpers;
  const size_t wanted =
      kCanStartThreads ? std::min<size_t>(bands_.size(), std::thread::hardware_concurrency()) : 1;
  for (size_t i = 1; i < wanted; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
}

void SpriteCache::SplitIntoBands(size_t index) {
  const SDL_Point made = missing_[index].made;
  const bool soft = made.x < missing_[index].size.x || made.y < missing_[index].size.y;
  const int cores =
      kCanStartThreads && soft ? static_cast<int>(std::thread::hardware_concurrency()) : 1;
  const int count = std::clamp(made.x * made.y / kBandPixels, 1, std::clamp(cores, 1, kMostBands));
  const int rows = (made.y + count - 1) / count;
  for (int top = 0; top < made.y; top += rows) {
    bands_.push_back(Band{index, top, std::min(rows, made.y - top), {}, nullptr, {}});
  }
}

SurfacePtr SpriteCache::Joined(size_t first, size_t end, std::string& error) {
  for (size_t i = first; i < end; ++i) {
    if (!bands_[i].surface) {
      error = std::move(bands_[i].error);
      return nullptr;
    }
  }
  // A single band already is the whole picture, so it is moved out without a copy.
  if (end - first == 1) return std::move(bands_[first].surface);
  const SDL_Point made = missing_[bands_[first].missing].made;
  SurfacePtr whole(
      SDL_CreateRGBSurfaceWithFormat(0, made.x, made.y, 32, bands_[first].surface->format->format));
  if (!whole) {
    error = SDL_GetError();
    return nullptr;
  }
  for (size_t i = first; i < end; ++i) {
    // With blending off the blit copies colour and alpha as they are; blending onto the empty
    // surface would darken half-transparent pixels.
    SDL_SetSurfaceBlendMode(bands_[i].surface.get(), SDL_BLENDMODE_NONE);
    SDL_Rect at{0, bands_[i].top, made.x, bands_[i].rows};
    if (SDL_BlitSurface(bands_[i].surface.get(), nullptr, whole.get(), &at) != 0) {
      error = SDL_GetError();
      return nullptr;
    }
  }
  return whole;
}

void SpriteCache::TakeStored(const RasterStore& store) {
  SDL_version sdl{};
  SDL_GetVersion(&sdl);
  const SDL_version* image = IMG_Linked_Version();
  for (size_t i = 0; i < missing_.size(); ++i) {
    Missing& missing = missing_[i];
    // Named by everything the picture is made from: the libraries that rasterise and stretch
    // it, its sizes, and the very text of each band.
    Digest name;
    name.Add(std::uint64_t{sdl.major} << 16U | std::uint64_t{sdl.minor} << 8U | sdl.patch)
        .Add(std::uint64_t{image->major} << 16U | std::uint64_t{image->minor} << 8U | image->patch)
        .Add(static_cast<std::uint64_t>(missing.made.x))
        .Add(static_cast<std::uint64_t>(missing.made.y))
        .Add(static_cast<std::uint64_t>(missing.size.x))
        .Add(static_cast<std::uint64_t>(missing.size.y))
        .Add(stretchOnce_ ? 1U : 0U);
    bool readable = true;
    for (Band& band : bands_) {
      if (band.missing != i) continue;
      std::optional<std::string> text = sources_->TextAt(
          missing.sprite, missing.made.x, missing.made.y, band.top, band.rows, band.error);
      if (!text) {
        readable = false;
        continue;
      }
      band.text = std::move(*text);
      name.Add(band.text);
    }
    if (!readable) continue;
    missing.stored = name.Value();
    const SDL_Point finished =
        stretchOnce_ && (missing.made.x != missing.size.x || missing.made.y != missing.size.y)
            ? missing.size
            : missing.made;
    std::optional<RasterStore::Found> found = store.Find(missing.stored, finished.x, finished.y);
    missing.found = found && KeepStored(missing, *found, finished);
  }
  std::erase_if(bands_, [this](const Band& band) { return missing_[band.missing].found; });
}

bool SpriteCache::KeepStored(const Missing& missing, RasterStore::Found& found, SDL_Point size) {
  if (!stretchOnce_) {
    SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, found.Format()));
    if (!picture || !found.ReadInto(picture->pixels, picture->pitch)) return false;
    return Keep(missing.key, missing.sprite, picture, {}) != nullptr;
  }
  // SDL's software renderer keeps a texture as a surface of the same pixels, which the file is
  // read straight into: no picture is made only to be copied and dropped.
  TexturePtr texture(
      SDL_CreateTexture(renderer_, found.Format(), SDL_TEXTUREACCESS_STREAMING, size.x, size.y));
  void* pixels = nullptr;
  int pitch = 0;
  if (!texture || SDL_LockTexture(texture.get(), nullptr, &pixels, &pitch) != 0) return false;
  const bool whole = found.ReadInto(pixels, pitch);
  const bool opaque = whole && WhollyOpaque(pixels, pitch, size.x, size.y, found.Format());
  SDL_UnlockTexture(texture.get());
  if (!whole) return false;
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  textures_.Put(missing.key, std::move(texture), size.x, size.y, opaque);
  return true;
}

void SpriteCache::Prepare(std::span<const SpriteSize> wanted) {
  missing_.clear();
  bands_.clear();
  for (const SpriteSize& size : wanted) {
    const SDL_Point clamped = BuildKey(*size.sprite, size.width, size.height);
    if (textures_.Find(key_) != nullptr ||
        std::any_of(missing_.begin(), missing_.end(),
                    [this](const Missing& m) { return m.key == key_; })) {
      continue;
    }
    missing_.push_back(Missing{key_, *size.sprite, clamped, MadeSize(*size.sprite, clamped)});
    SplitIntoBands(missing_.size() - 1);
  }
  if (missing_.empty()) return;
  const RasterStore* store = std::exchange(store_, nullptr);
  if (store != nullptr) TakeStored(*store);
  RasteriseAll();
  bool saved = false;
  size_t first = 0;
  while (first < bands_.size()) {
    size_t end = first + 1;
    while (end < bands_.size() && bands_[end].missing == bands_[first].missing) ++end;
    const Missing& missing = missing_[bands_[first].missing];
    std::string error;
    SurfacePtr surface = Finished(Joined(first, end, error), missing.size);
    if (store != nullptr && surface && missing.stored != 0) {
      saved = store->Save(missing.stored, *surface) || saved;
    }
    Keep(missing.key, missing.sprite, surface, std::move(error));
    first = end;
  }
  if (saved) store->Trim(kStoreBytes);
  missing_.clear();
  bands_.clear();
}

// A miss is made here as one band from row 0, without helper threads.
const CachedTexture* SpriteCache::Get(const std::string& sprite, int width, int height) {
  const SDL_Point size = BuildKey(sprite, width, height);
  if (const CachedTexture* cached = textures_.Find(key_)) return cached;
  const SDL_Point made = MadeSize(sprite, size);
  std::string error;
  SurfacePtr surface =
      Finished(sources_->Rasterise(sprite, made.x, made.y, 0, made.y, error), size);
  return Keep(key_, sprite, surface, std::move(error));
}

}  // namespace homeward
