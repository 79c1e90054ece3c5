#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/svg_sizing.h"

namespace homeward {

// Every sprite of the content folder, read and checked once before the window opens, so that
// a broken picture stops the game with its file name instead of leaving a hole on some screen
// later. Owned by the game for the run; the sprite cache rasterises from here.
class SpriteSources {
 public:
  // Reads every .svg file of `folder`; throws StartupError naming the first file that is
  // missing, not well-formed or that SDL_image cannot rasterise.
  [[nodiscard]] static SpriteSources Load(const std::filesystem::path& folder);

  // The size the sprite declares; its aspect is kept where the layout asks for it.
  [[nodiscard]] SvgSize DeclaredSize(const std::string& sprite) const;
  // The sprite rasterised to exactly `width` x `height` pixels; nullptr with the reason in
  // `error` when it cannot be.
  [[nodiscard]] SurfacePtr Rasterise(const std::string& sprite, int width, int height,
                                     std::string& error);

 private:
  struct Source {
    std::unique_ptr<pugi::xml_document> document;
    SvgSize declared;
  };
  std::map<std::string, Source, std::less<>> sprites_;
};

}  // namespace homeward
