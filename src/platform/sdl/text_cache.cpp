#include "platform/sdl/text_cache.h"

#include <algorithm>

namespace homeward {

namespace {

// Labels of a few screens plus the texts of a name being typed.
constexpr size_t kCapacity = 256;

int WrappedAlign(TextAlign align) {
  switch (align) {
    case TextAlign::Left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlign::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlign::Center:
      break;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}

}  // namespace

TextCache::TextCache(SDL_Renderer& renderer, Fonts& fonts)
    : renderer_(&renderer), fonts_(&fonts), textures_(kCapacity) {}

const CachedTexture* TextCache::Get(const std::string& text, const TextStyle& style) {
  if (text.empty()) return nullptr;
  const int size = std::max(style.pixelSize, 1);
  const int wrap = std::max(style.wrapWidth, 0);
  key_.clear();
  AppendNumber(key_, size);
  key_ += '|';
  AppendNumber(key_, wrap);
  key_ += style.bold ? "|b" : "|r";
  AppendNumber(key_, WrappedAlign(style.align));
  key_ += '|';
  key_ += text;
  if (const CachedTexture* cached = textures_.Find(key_)) return cached;

  TTF_Font* font = fonts_->Face(style.bold, size);
  TTF_SetFontWrappedAlign(font, WrappedAlign(style.align));
  SurfacePtr surface(TTF_RenderUTF8_Blended_Wrapped(
      font, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap)));
  if (!surface) return nullptr;
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  return &textures_.Put(key_, std::move(texture), surface->w, surface->h);
}

}  // namespace homeward
