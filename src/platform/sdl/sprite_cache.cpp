#include "platform/sdl/sprite_cache.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer& renderer, const SpriteSources& sources,
                         std::function<void(std::string_view)> log)
    : renderer_(&renderer),
      sources_(&sources),
      log_(std::move(log)),
      textures_(kCapacity),
      maxSide_(MaxTextureSide(renderer)) {}

const CachedTexture* SpriteCache::Get(const std::string& sprite, int width, int height) {
  width = std::clamp(width, 1, maxSide_);
  height = std::clamp(height, 1, maxSide_);
  key_.assign(sprite);
  key_ += '|';
  AppendNumber(key_, width);
  key_ += 'x';
  AppendNumber(key_, height);
  if (const CachedTexture* cached = textures_.Find(key_)) return cached;

  // A soft sprite is made with fewer pixels; the renderer stretches it to the size asked.
  const float detail = sources_->DetailOf(sprite);
  const int rasterWidth =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * detail)));
  const int rasterHeight =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * detail)));
  std::string error;
  SurfacePtr surface = sources_->Rasterise(sprite, rasterWidth, rasterHeight, error);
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
  return &textures_.Put(key_, std::move(texture), surface->w, surface->h);
}

}  // namespace homeward
