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
// installed but so damaged that fontconfig cannot read it. With a `memo` file, the faces found
// there by an earlier start are taken without fontconfig while both files are as they were then
// (and fontconfig is set up as it was); otherwise they are looked up again and the memo rewritten.
// The files taken are still opened and checked by Fonts.
[[nodiscard]] FontFiles FindFontFiles(
    const std::optional<std::filesystem::path>& memo = std::nullopt);

}  // namespace homeward
