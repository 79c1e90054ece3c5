#include "platform/sdl/fonts.h"

#include <string>

#include "platform/sdl/startup_error.h"

namespace homeward {

namespace {

// Faces open at some size; Face() sets the one each text needs.
constexpr int kOpeningSize = 32;

}  // namespace

TTF_Font* Fonts::Open(const std::filesystem::path& file) {
  TTF_Font* font = TTF_OpenFont(file.c_str(), kOpeningSize);
  if (font == nullptr) {
    throw StartupError("cannot open the font " + file.string() + ": " + TTF_GetError());
  }
  return font;
}

Fonts::Fonts(const FontFiles& files) {
  if (TTF_Init() != 0) throw StartupError(std::string("SDL_ttf cannot start: ") + TTF_GetError());
  try {
    regular_ = {Open(files.regular), kOpeningSize};
    if (files.bold) bold_ = {Open(*files.bold), kOpeningSize};
  } catch (...) {
    if (regular_.font != nullptr) TTF_CloseFont(regular_.font);
    TTF_Quit();
    throw;
  }
}

Fonts::~Fonts() {
  fallbacks_.reset();
  if (bold_.font != nullptr) TTF_CloseFont(bold_.font);
  TTF_CloseFont(regular_.font);
  TTF_Quit();
}

TTF_Font* Fonts::Face(bool bold, int pixelSize) {
  const bool ownBold = bold_.font != nullptr;
  SizedFace& face = bold && ownBold ? bold_ : regular_;
  if (face.size != pixelSize && TTF_SetFontSize(face.font, pixelSize) == 0) face.size = pixelSize;
  if (!ownBold) {
    const int style = bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
    if (TTF_GetFontStyle(face.font) != style) TTF_SetFontStyle(face.font, style);
  }
  return face.font;
}

TTF_Font* Fonts::FaceFor(char32_t character, bool bold, int pixelSize) {
  TTF_Font* own = Face(bold, pixelSize);
  if (TTF_GlyphIsProvided32(own, character) != 0) return own;
  TTF_Font* fallback = fallbacks_->For(character, pixelSize);
  if (fallback != nullptr) {
    const int style = bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
    if (TTF_GetFontStyle(fallback) != style) TTF_SetFontStyle(fallback, style);
  }
  return fallback;
}

bool Fonts::CanDraw(char32_t character) {
  return TTF_GlyphIsProvided32(regular_.font, character) != 0 ||
         fallbacks_->For(character, regular_.size) != nullptr || fallbacks_->HostDraws(character);
}

}  // namespace homeward
