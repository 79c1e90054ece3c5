#include <cstring>

#include "platform/sdl/fallback_fonts.h"
#include "platform/web/page.h"

namespace homeward {

// A browser lends the page no font files: the bundled typeface holds Latin and Cyrillic alone.
// What it lacks (Greek, Chinese, emoji...) the browser draws with its own fonts, as any text the
// phone can show, and typing keeps out only what no text engine could draw.

FallbackFonts::FallbackFonts() = default;

FallbackFonts::~FallbackFonts() = default;

void FallbackFonts::ConfigDeleter::operator()(::_FcConfig* /*config*/) const {}

TTF_Font* FallbackFonts::For(char32_t /*character*/, int /*pixelSize*/) {
  return nullptr;
}

bool FallbackFonts::HostDraws(char32_t character) {
  return page::HostDraws(character);
}

int FallbackFonts::HostWidth(std::string_view text, int pixelSize, bool bold) {
  return page::TextWidth(text, pixelSize, bold);
}

SurfacePtr FallbackFonts::HostLine(std::string_view text, int pixelSize, bool bold, int& ascent) {
  const page::DrawnText drawn = page::DrawText(text, pixelSize, bold);
  ascent = drawn.ascent;
  if (drawn.width <= 0 || drawn.height <= 0) return nullptr;
  SurfacePtr line(
      SDL_CreateRGBSurfaceWithFormat(0, drawn.width, drawn.height, 32, SDL_PIXELFORMAT_RGBA32));
  if (!line) return nullptr;
  const size_t row = static_cast<size_t>(drawn.width) * 4;
  auto* pixels = static_cast<unsigned char*>(line->pixels);
  for (int y = 0; y < drawn.height; ++y) {
    std::memcpy(pixels + static_cast<size_t>(y) * static_cast<size_t>(line->pitch),
                drawn.pixels.data() + static_cast<size_t>(y) * row, row);
  }
  return line;
}

}  // namespace homeward
