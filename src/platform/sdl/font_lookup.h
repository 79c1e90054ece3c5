#pragma once

#include <filesystem>
#include <optional>

namespace homeward {

// The font files of the game's one typeface, found through fontconfig. The game's texts are
// Latin and Cyrillic; DejaVu Sans covers both, and Debian ships it in fonts-dejavu-core.
struct FontFiles {
  std::filesystem::path regular;
  // Nothing when the bold face is not installed; bold labels are then emboldened by SDL_ttf.
  std::optional<std::filesystem::path> bold;
};

// Throws StartupError when the regular face is not installed, or when either face's file is
// installed but so damaged that fontconfig cannot read it.
[[nodiscard]] FontFiles FindFontFiles();

}  // namespace homeward
