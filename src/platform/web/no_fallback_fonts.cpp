#include "platform/sdl/fallback_fonts.h"

namespace homeward {

// A browser lends the page no fonts of its own: what the bundled typeface lacks is not drawn,
// and typing keeps out what cannot be drawn, as on a desktop without such fonts.

FallbackFonts::FallbackFonts() = default;

FallbackFonts::~FallbackFonts() = default;

void FallbackFonts::ConfigDeleter::operator()(::_FcConfig* /*config*/) const {}

TTF_Font* FallbackFonts::For(char32_t /*character*/, int /*pixelSize*/) {
  return nullptr;
}

}  // namespace homeward
