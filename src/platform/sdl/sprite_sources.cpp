#include "platform/sdl/sprite_sources.h"

#include <SDL_image.h>

#include <fstream>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <system_error>

#include "platform/sdl/startup_error.h"
#include "platform/xml_errors.h"

namespace homeward {

namespace {

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

}  // namespace

SpriteSources SpriteSources::Load(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    throw StartupError("sprite folder missing: " + folder.string());
  }
  SpriteSources sources;
  sources.folder_ = folder;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::filesystem::path& path = entry.path();
    if (path.extension() != ".svg" || !entry.is_regular_file(ec)) continue;
    auto fail = [&path](int line, const std::string& what) {
      return StartupError("sprite does not parse: " + path.string() + ":" + std::to_string(line) +
                          ": " + what);
    };
    std::optional<std::string> bytes = ReadFile(path);
    if (!bytes) throw fail(1, "cannot be read");
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(bytes->data(), bytes->size());
    if (!parsed) throw fail(LineOfOffset(*bytes, parsed.offset), parsed.description());
    std::optional<SvgSize> declared = PrepareSvg(document);
    if (!declared) {
      throw fail(LineOf(*bytes, document.document_element()),
                 "the root is not an <svg> element with a size or viewBox");
    }
    std::optional<float> detail = RasterScale(document);
    if (!detail) {
      throw fail(LineOf(*bytes, document.document_element()),
                 "data-raster-scale is not a number above 0 and at most 1");
    }
    sources.declared_.emplace(path.stem().string(), Declared{*declared, *detail});
  }
  if (ec)
    throw StartupError("cannot read the sprite folder " + folder.string() + ": " + ec.message());
  return sources;
}

SvgSize SpriteSources::DeclaredSize(const std::string& sprite) const {
  auto found = declared_.find(sprite);
  return found != declared_.end() ? found->second.size : SvgSize{1.0F, 1.0F};
}

float SpriteSources::DetailOf(const std::string& sprite) const {
  auto found = declared_.find(sprite);
  return found != declared_.end() ? found->second.detail : 1.0F;
}

SurfacePtr SpriteSources::Rasterise(const std::string& sprite, int width, int height, int top,
                                    int rows, std::string& error) const {
  std::optional<std::string> text = TextAt(sprite, width, height, top, rows, error);
  return text ? RasteriseText(*text, error) : nullptr;
}

std::optional<std::string> SpriteSources::TextAt(const std::string& sprite, int width, int height,
                                                 int top, int rows, std::string& error) const {
  if (!declared_.contains(sprite)) {
    error = "no such sprite";
    return std::nullopt;
  }
  std::optional<std::string> bytes = ReadFile(folder_ / (sprite + ".svg"));
  pugi::xml_document document;
  if (!bytes || !document.load_buffer(bytes->data(), bytes->size()) || !PrepareSvg(document)) {
    error = "the file changed since the game started";
    return std::nullopt;
  }
  return SvgAtSize(document, width, height, top, rows);
}

SurfacePtr SpriteSources::RasteriseText(const std::string& text, std::string& error) {
  SDL_RWops* bytes = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  if (bytes == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  SurfacePtr surface(IMG_LoadTyped_RW(bytes, 1, "SVG"));
  if (!surface) error = IMG_GetError();
  return surface;
}

}  // namespace homeward
