#pragma once

#include <SDL_ttf.h>

#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sdl/sdl_handles.h"

// fontconfig's own type, so that its header stays out of this one.
struct _FcConfig;

namespace homeward {

// The system's other fonts, for the characters the game's typeface lacks (the emoji and CJK
// characters of a player's name): found through fontconfig the first time such a character is
// drawn or typed, never at start-up, and each file opened once. Only outline fonts without
// colour glyphs are taken, since the game tints its texts. A browser lends no font files but
// draws text itself: there the characters the page's fonts lack go to its text engine instead.
// Owned by the game's fonts.
class FallbackFonts {
 public:
  FallbackFonts();
  FallbackFonts(const FallbackFonts&) = delete;
  FallbackFonts& operator=(const FallbackFonts&) = delete;
  ~FallbackFonts();

  // An open face that draws `character`, at `pixelSize`; nullptr when no installed font can.
  [[nodiscard]] TTF_Font* For(char32_t character, int pixelSize);

  // The host's own text engine, for what no font file draws (a browser's; none on the desktop).
  // Whether it draws `character`.
  [[nodiscard]] bool HostDraws(char32_t character);
  // The width in pixels of `text` as the host draws it.
  [[nodiscard]] int HostWidth(std::string_view text, int pixelSize, bool bold);
  // `text` drawn white on transparent by the host, with `ascent` set to its baseline's distance
  // from the top; nullptr where the host draws no text.
  [[nodiscard]] SurfacePtr HostLine(std::string_view text, int pixelSize, bool bold, int& ascent);

 private:
  struct Face {
    std::filesystem::path file;
    TTF_Font* font = nullptr;
    int size = 0;
  };
  struct ConfigDeleter {
    void operator()(::_FcConfig* config) const;
  };

  // The face of an installed font holding `character`, opened if it was not; -1 for none.
  [[nodiscard]] int Find(char32_t character);

  std::unique_ptr<::_FcConfig, ConfigDeleter> config_;
  bool configTried_ = false;
  std::vector<Face> faces_;
  std::unordered_map<char32_t, int> faceOf_;  // character -> index in faces_, or -1
};

}  // namespace homeward
