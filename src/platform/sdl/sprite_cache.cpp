#include "platform/sdl/sprite_cache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>

#include "platform/sdl/thread_support.h"

namespace homeward {

namespace {

// Enough for every sprite of a few screens at two window sizes.
constexpr size_t kCapacity = 512;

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
  SurfacePtr stretched(
      SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, surface->format->format));
  if (!stretched || SDL_SoftStretchLinear(surface.get(), nullptr, stretched.get(), nullptr) != 0) {
    return surface;
  }
  return stretched;
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer& renderer, const SpriteSources& sources,
                         std::function<void(std::string_view)> log)
    : renderer_(&renderer),
      sources_(&sources),
      log_(std::move(log)),
      textures_(kCapacity),
      maxSide_(MaxTextureSide(renderer)),
      stretchOnce_(DrawsOnTheProcessor(renderer)) {}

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

SurfacePtr SpriteCache::Rasterise(const std::string& sprite, SDL_Point size,
                                  std::string& error) const {
  // A soft sprite is made with fewer pixels; the renderer stretches it to the size asked.
  const float detail = sources_->DetailOf(sprite);
  auto scaled = [detail](int side) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(side) * detail)));
  };
  SurfacePtr surface = sources_->Rasterise(sprite, scaled(size.x), scaled(size.y), error);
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
  return &textures_.Put(key, std::move(texture), surface->w, surface->h);
}

void SpriteCache::RasteriseAll() {
  std::atomic<size_t> next{0};
  auto work = [this, &next] {
    for (size_t i = next++; i < missing_.size(); i = next++) {
      Missing& missing = missing_[i];
      missing.surface = Rasterise(missing.sprite, missing.size, missing.error);
    }
  };
  // This thread takes its share too, so where no thread can be started it simply makes them
  // all.
  std::vector<std::thread> helpers;
  const size_t wanted =
      kCanStartThreads ? std::min<size_t>(missing_.size(), std::thread::hardware_concurrency()) : 1;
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

void SpriteCache::Prepare(std::span<const SpriteSize> wanted) {
  missing_.clear();
  for (const SpriteSize& size : wanted) {
    const SDL_Point clamped = BuildKey(*size.sprite, size.width, size.height);
    if (textures_.Find(key_) != nullptr ||
        std::any_of(missing_.begin(), missing_.end(),
                    [this](const Missing& m) { return m.key == key_; })) {
      continue;
    }
    missing_.push_back(Missing{key_, *size.sprite, clamped, nullptr, {}});
  }
  if (missing_.empty()) return;
  RasteriseAll();
  for (Missing& missing : missing_) {
    Keep(missing.key, missing.sprite, missing.surface, std::move(missing.error));
  }
  missing_.clear();
}

const CachedTexture* SpriteCache::Get(const std::string& sprite, int width, int height) {
  const SDL_Point size = BuildKey(sprite, width, height);
  if (const CachedTexture* cached = textures_.Find(key_)) return cached;
  std::string error;
  SurfacePtr surface = Rasterise(sprite, size, error);
  return Keep(key_, sprite, surface, std::move(error));
}

}  // namespace homeward
