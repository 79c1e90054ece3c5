#pragma once

#include <SDL.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/sdl/sprite_sources.h"
#include "platform/sdl/texture_cache.h"

namespace homeward {

// Sprites as textures at the pixel size they are drawn, rasterised on first use at that size,
// so a picture stays sharp whatever the window; a resize makes new sizes and the old ones age
// out. Owned by the renderer.
class SpriteCache {
 public:
  SpriteCache(SDL_Renderer& renderer, const SpriteSources& sources,
              std::function<void(std::string_view)> log);

  // nullptr when the sprite cannot be made at that size; that is logged once per sprite.
  [[nodiscard]] const CachedTexture* Get(const std::string& sprite, int width, int height);

 private:
  SDL_Renderer* renderer_;
  const SpriteSources* sources_;
  std::function<void(std::string_view)> log_;
  TextureCache textures_;
  std::set<std::string, std::less<>> reported_;
  int maxSide_;
  // The key of the texture being looked up, built in place so that a hit allocates nothing.
  std::string key_;
};

}  // namespace homeward
