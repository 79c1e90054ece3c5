#pragma once

#include <SDL.h>

#include <string>

#include "platform/components.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/texture_cache.h"

namespace homeward {

// How one text is laid out: its pixel size, the width it wraps at (0: only at line breaks),
// the weight and how wrapped lines line up.
struct TextStyle {
  int pixelSize = 16;
  int wrapWidth = 0;
  bool bold = false;
  TextAlign align = TextAlign::Center;
};

// Texts rendered into textures, one per text and style, kept while they are being drawn. The
// glyphs are white, so that the renderer tints them with the label's colour and alpha: a
// colour change or a fade costs no new texture. Owned by the renderer.
class TextCache {
 public:
  TextCache(SDL_Renderer& renderer, Fonts& fonts);

  // nullptr for an empty text or one SDL_ttf cannot render.
  [[nodiscard]] const CachedTexture* Get(const std::string& text, const TextStyle& style);

 private:
  SDL_Renderer* renderer_;
  Fonts* fonts_;
  TextureCache textures_;
  // The key of the texture being looked up, built in place so that a hit allocates nothing.
  std::string key_;
};

}  // namespace homeward
