#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/svg_sizing.h"

namespace homeward {

// Every sprite of the content folder, checked once before the window opens by parsing it and
// reading the size its root declares, so that a broken picture stops the game with its file name
// instead of leaving a hole on some screen later. Nothing is rasterised then: the sprite cache
// asks for each sprite at the size it is drawn, when it is first drawn. Owned by the game for
// the run.
class SpriteSources {
 public:
  // Reads every .svg file of `folder`; throws StartupError naming the first file, and the line,
  // that is not well-formed or whose root is not an <svg> element with a size.
  [[nodiscard]] static SpriteSources Load(const std::filesystem::path& folder);

  // The size the sprite declares; its aspect is kept where the layout asks for it.
  [[nodiscard]] SvgSize DeclaredSize(const std::string& sprite) const;
  // The share of the drawn pixels the sprite is rasterised with (see RasterScale).
  [[nodiscard]] float DetailOf(const std::string& sprite) const;
  // The rows [top, top + rows) of the sprite rasterised to exactly `width` x `height` pixels, so
  // that bands of one large picture can be made side by side; nullptr with the reason in `error`
  // when it cannot be.
  [[nodiscard]] SurfacePtr Rasterise(const std::string& sprite, int width, int height, int top,
                                     int rows, std::string& error) const;
  // The two halves of Rasterise: the text SDL_image is given for those rows at that size
  // (nothing, with the reason in `error`, when the file cannot be read again), and the picture
  // of such a text.
  [[nodiscard]] std::optional<std::string> TextAt(const std::string& sprite, int width, int height,
                                                  int top, int rows, std::string& error) const;
  [[nodiscard]] static SurfacePtr RasteriseText(const std::string& text, std::string& error);

 private:
  std::filesystem::path folder_;
  struct Declared {
    SvgSize size;
    float detail = 1.0F;
  };
  std::map<std::string, Declared, std::less<>> declared_;
};

}  // namespace homeward
