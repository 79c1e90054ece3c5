#include <system_error>

#include "platform/sdl/font_lookup.h"
#include "platform/sdl/startup_error.h"

namespace homeward {

// A browser has no fontconfig and no fonts to lend: the page's data file carries the game's
// typeface, cut down at build time to the letters the game can show, and they are found at once,
// with nothing to remember.

FontFiles FindFontFiles(const std::optional<std::filesystem::path>& /*memo*/) {
  const std::filesystem::path regular = "/fonts/DejaVuSans.ttf";
  const std::filesystem::path bold = "/fonts/DejaVuSans-Bold.ttf";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(regular, ec)) {
    throw StartupError("font missing from the page's data: " + regular.string());
  }
  return FontFiles{regular, std::filesystem::is_regular_file(bold, ec)
                                ? std::optional<std::filesystem::path>(bold)
                                : std::nullopt};
}

}  // namespace homeward
