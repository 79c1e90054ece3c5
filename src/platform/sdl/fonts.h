#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/sdl/fallback_fonts.h"
#include "platform/sdl/font_lookup.h"

namespace homeward {

// The open faces of the game's typeface, one per weight, each resized on demand; each font file
// is opened once, and without a bold file the regular face is emboldened while it renders bold
// text. Opened before the window, so that a missing or broken font file stops the game with its
// name. The characters the typeface lacks come from the system's other fonts, looked up only
// when one is needed. Owned by the game for the run; it keeps SDL_ttf initialised while it
// lives.
class Fonts {
 public:
  // Throws StartupError naming a file that cannot be read, or that is damaged: cut short before
  // the end of one of its tables, or one that SDL_ttf cannot open.
  explicit Fonts(const FontFiles& files);
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  ~Fonts();

  // The face at `pixelSize` pixels per em, ready to render.
  [[nodiscard]] TTF_Font* Face(bool bold, int pixelSize);
  // The face that draws `character` at `pixelSize`: the game's own when it has the character,
  // else a fallback font, emboldened for bold text; nullptr when no installed font has it.
  [[nodiscard]] TTF_Font* FaceFor(char32_t character, bool bold, int pixelSize);
  // Whether some installed font, or the host's own text engine, draws `character`, so that a
  // name field may take it.
  [[nodiscard]] bool CanDraw(char32_t character);
  // Whether the game's own face of that weight has every character of the UTF-8 `text`, which
  // is then drawn from the typeface's files alone.
  [[nodiscard]] bool OwnFaceHasAll(std::string_view text, bool bold);
  // Names the typeface's files as they are (where, how long, when written) and the libraries
  // that draw them: a text drawn from them looks the same while this stays the same.
  [[nodiscard]] std::uint64_t Identity() const { return identity_; }
  // What no font file draws may be drawn by the host itself (a browser): see FallbackFonts.
  [[nodiscard]] bool HostDraws(char32_t character) { return fallbacks_->HostDraws(character); }
  [[nodiscard]] int HostWidth(std::string_view text, int pixelSize, bool bold) {
    return fallbacks_->HostWidth(text, pixelSize, bold);
  }
  [[nodiscard]] SurfacePtr HostLine(std::string_view text, int pixelSize, bool bold, int& ascent) {
    return fallbacks_->HostLine(text, pixelSize, bold, ascent);
  }

 private:
  struct SizedFace {
    TTF_Font* font = nullptr;
    int size = 0;
  };
  static TTF_Font* Open(const std::filesystem::path& file);

  SizedFace regular_;
  SizedFace bold_;
  std::uint64_t identity_ = 0;
  // Closed before SDL_ttf stops, in the destructor.
  std::unique_ptr<FallbackFonts> fallbacks_ = std::make_unique<FallbackFonts>();
};

}  // namespace homeward
