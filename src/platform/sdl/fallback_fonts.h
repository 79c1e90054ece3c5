#pragma once

#include <SDL_ttf.h>

#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

// fontconfig's own type, so that its header stays out of this one.
struct _FcConfig;

namespace homeward {

// The system's other fonts, for the characters the game's typeface lacks (the emoji and CJK
// characters of a player's name): found through fontconfig the first time such a character is
// drawn or typed, never at start-up, and each file opened once. Only outline fonts without
// colour glyphs are taken, since the game tints its texts. Owned by the game's fonts.
class FallbackFonts {
 public:
  FallbackFonts();
  FallbackFonts(const FallbackFonts&) = delete;
  FallbackFonts& operator=(const FallbackFonts&) = delete;
  ~FallbackFonts();

  // An open face that draws `character`, at `pixelSize`; nullptr when no installed font can.
  [[nodiscard]] TTF_Font* For(char32_t character, int pixelSize);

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
