#include "platform/sdl/sprite_sources.h"

#include <SDL_image.h>

#include <system_error>

#include "platform/sdl/startup_error.h"

namespace homeward {

namespace {

// The checks rasterise this small: parsing is what can fail, and it does not depend on size.
constexpr int kCheckSize = 4;

SurfacePtr RasteriseSvgText(const std::string& text, std::string& error) {
  SDL_RWops* bytes = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  if (bytes == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  SurfacePtr surface(IMG_LoadTyped_RW(bytes, 1, "SVG"));
  if (!surface) error = IMG_GetError();
  return surface;
}

}  // namespace

SpriteSources SpriteSources::Load(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    throw StartupError("sprite folder missing: " + folder.string());
  }
  SpriteSources sources;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::filesystem::path& path = entry.path();
    if (path.extension() != ".svg" || !entry.is_regular_file(ec)) continue;
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_parse_result parsed = document->load_file(path.c_str());
    if (!parsed) {
      throw StartupError("sprite does not parse: " + path.string() + " (at byte " +
                         std::to_string(parsed.offset) + ": " + parsed.description() + ")");
    }
    std::optional<SvgSize> declared = PrepareSvg(*document);
    if (!declared) {
      throw StartupError("sprite does not parse: " + path.string() +
                         " (the root is not an <svg> element with a size or viewBox)");
    }
    std::string error;
    if (!RasteriseSvgText(SvgAtSize(*document, kCheckSize, kCheckSize), error)) {
      throw StartupError("sprite does not parse: " + path.string() + " (" + error + ")");
    }
    sources.sprites_.emplace(path.stem().string(), Source{std::move(document), *declared});
  }
  if (ec)
    throw StartupError("cannot read the sprite folder " + folder.string() + ": " + ec.message());
  return sources;
}

SvgSize SpriteSources::DeclaredSize(const std::string& sprite) const {
  auto found = sprites_.find(sprite);
  return found != sprites_.end() ? found->second.declared : SvgSize{1.0F, 1.0F};
}

SurfacePtr SpriteSources::Rasterise(const std::string& sprite, int width, int height,
                                    std::string& error) {
  auto found = sprites_.find(sprite);
  if (found == sprites_.end()) {
    error = "no such sprite";
    return nullptr;
  }
  return RasteriseSvgText(SvgAtSize(*found->second.document, width, height), error);
}

}  // namespace homeward
