#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/svg_sizing.h"

namespace homeward {

// Every sprite of the content folder, checked once before the window opens by parsing it and
// reading the size its root declares, so that a broken picture stops the game with its file name
// instead of leaving a hole on some screen later; a desktop start whose sprites are unchanged
// since an earlier start takes the sizes found then from its memo. Nothing is rasterised then:
// the sprite cache asks for each sprite at the size it is drawn, when it is first drawn, and its
// text is read only then. Content packed for a page is checked when it is packed, and the sizes
// found then come with it as a list. Owned by the game for the run.
class SpriteSources {
 public:
  // Reads every .svg file of `folder`; throws StartupError naming the first file, and the line,
  // that is not well-formed or whose root is not an <svg> element with a size.
  [[nodiscard]] static SpriteSources Load(const std::filesystem::path& folder);
  // The same, but the sizes come from the `memo` file while every file of `folder` is as it was
  // when an earlier start of this very build wrote them there (see file_stamp.h): only the first
  // start after a change reads and parses every sprite, and writes the memo again. The sprites'
  // texts are read when they are first drawn.
  [[nodiscard]] static SpriteSources Load(const std::filesystem::path& folder,
                                          const std::optional<std::filesystem::path>& memo);
  // The sprites of `folder` as List wrote them into its file kListFile when the content was
  // packed, the files themselves trusted unread; throws StartupError when the list is missing or
  // not such a list.
  [[nodiscard]] static SpriteSources LoadListed(const std::filesystem::path& folder);
  // A line for each sprite: its name, declared width and height, and detail.
  [[nodiscard]] std::string List() const;
  static constexpr const char* kListFile = "declared_sizes.txt";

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
  // The sprites of a list as List writes it; throws StartupError naming `file` and the line
  // when it is not such a list.
  [[nodiscard]] static SpriteSources FromList(const std::filesystem::path& folder,
                                              std::string_view list,
                                              const std::filesystem::path& file);

  std::filesystem::path folder_;
  struct Declared {
    SvgSize size;
    float detail = 1.0F;
  };
  std::map<std::string, Declared, std::less<>> declared_;
};

}  // namespace homeward
