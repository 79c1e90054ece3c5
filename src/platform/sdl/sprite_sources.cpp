/*
 * Learns the declared size and detail of a folder's sprites up front, and makes pixels from a
 * sprite only on demand. The sizes come from parsing the .svg files or from a text list, which
 * List writes and FromList reads back; the memo is such a list behind a stamp. For drawing, TextAt
 * reads the file again and rewrites it for the wanted size and rows, and RasteriseText turns that
 * text into a surface. These drawing steps only read the folder and the map, so the sprite cache
 * can run them on several threads at once.
 */
#include "platform/sdl/sprite_sources.h"

#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <pugixml.hpp>
#include <system_error>

#include "platform/file_stamp.h"
#include "platform/resources.h"
#include "platform/sdl/start_memos.h"
#include "platform/sdl/startup_error.h"
#include "platform/xml_errors.h"

namespace homeward {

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
    std::optional<std::string> bytes = ReadFileBytes(path);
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
    // The stem is the sprite's name everywhere else; TextAt puts ".svg" back on it to find the
    // file.
    sources.declared_.emplace(path.stem().string(), Declared{*declared, *detail});
  }
  // A folder that cannot be opened gives an end iterator, so the loop above runs zero times and
  // the failure shows only here.
  if (ec)
    throw StartupError("cannot read the sprite folder " + folder.string() + ": " + ec.message());
  return sources;
}

SpriteSources SpriteSources::Load(const std::filesystem::path& folder,
                                  const std::optional<std::filesystem::path>& memo) {
  // What the sizes are read with is part of the program: another build reads them afresh.
  const std::optional<std::string> build = ProgramStamp();
  if (!memo || !build) return Load(folder);
  // Taken before Load reads the files: a sprite edited in between leaves a memo with the older
  // stamp, which the next start turns down.
  const std::string stamp =
      "homeward sprite sizes 1\n" + *build + '\n' + FolderStamp(folder) + '\n';
  if (std::optional<std::string> remembered = ReadMemo(*memo);
      remembered && remembered->starts_with(stamp)) {
    try {
      return FromList(folder, std::string_view(*remembered).substr(stamp.size()), *memo);
    } catch (const StartupError&) {
      // A memo damaged since it was written only costs this start the reading of every sprite.
    }
  }
  SpriteSources sources = Load(folder);
  WriteMemo(*memo, stamp + sources.List());
  return sources;
}

SpriteSources SpriteSources::LoadListed(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kListFile;
  std::optional<std::string> list = ReadFileBytes(file);
  if (!list) throw StartupError("the list of sprites is missing: " + file.string());
  return FromList(folder, *list, file);
}

SpriteSources SpriteSources::FromList(const std::filesystem::path& folder, std::string_view list,
                                      const std::filesystem::path& file) {
  SpriteSources sources;
  sources.folder_ = folder;
  std::string_view rest = list;
  for (int line = 1; !rest.empty(); ++line) {
    const size_t end = rest.find('\n');
    std::string_view text = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const size_t space = text.find(' ');
    Declared declared;
    float* numbers[] = {&declared.size.width, &declared.size.height, &declared.detail};
    // For "tree 64 32.5 0.5" this points at the space after "tree". Each number must follow one
    // space, and parsing leaves the pointer just behind it, so after the third it has to stand at
    // the end of the line. An empty line, a doubled space or a fourth number counts as damage.
    const char* at = text.data() + std::min(space, text.size());
    const char* stop = text.data() + text.size();
    bool read = space != std::string_view::npos && space > 0;
    for (float* number : numbers) {
      if (!read || at == stop || *at != ' ') {
        read = false;
        break;
      }
      const std::from_chars_result parsed = std::from_chars(at + 1, stop, *number);
      // The comparison also turns away nan, which from_chars accepts as a number.
      read = parsed.ec == std::errc() && *number > 0.0F;
      at = parsed.ptr;
    }
    if (!read || at != stop) {
      throw StartupError("the list of sprites is damaged: " + file.string() + ":" +
                         std::to_string(line));
    }
    sources.declared_.emplace(std::string(text.substr(0, space)), declared);
  }
  return sources;
}

std::string SpriteSources::List() const {
  std::string list;
  for (const auto& [name, declared] : declared_) {
    // Nine digits give back the same float.
    char numbers[64];
    // The buffer is ample: a positive float takes at most 14 characters here, so a line needs 47
    // with its spaces, newline and terminator.
    std::snprintf(numbers, sizeof numbers, " %.9g %.9g %.9g\n",
                  static_cast<double>(declared.size.width),
                  static_cast<double>(declared.size.height), static_cast<double>(declared.detail));
    list += name;
    list += numbers;
  }
  return list;
}

SvgSize SpriteSources::DeclaredSize(const std::string& sprite) const {
  auto found = declared_.find(sprite);
  return found != declared_.end() ? found->second.size : SvgSize{1.0F, 1.0F};
}

// An unknown sprite counts as full detail, so its absence is reported by TextAt and not here.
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
  // Read and parsed afresh on each call because SvgAtSize changes the root in place; bands of one
  // picture made side by side thus share no document.
  std::optional<std::string> bytes = ReadFileBytes(folder_ / (sprite + ".svg"));
  pugi::xml_document document;
  // PrepareSvg is needed for more than its check: it adds a missing viewBox, without which
  // SvgAtSize could neither scale the drawing nor cut a band from it.
  if (!bytes || !document.load_buffer(bytes->data(), bytes->size()) || !PrepareSvg(document)) {
    error = "the file changed since the game started";
    return std::nullopt;
  }
  // With a viewBox of "0 0 100 50" at 400 x 200, rows 100 to 149 become the viewBox "0 25 100
  // 12.5" at 400 x 50.
  return SvgAtSize(document, width, height, top, rows);
}

SurfacePtr SpriteSources::RasteriseText(const std::string& text, std::string& error) {
  // SDL reads the text where it lies, without a copy, so it has to outlive the load below.
  SDL_RWops* bytes = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  if (bytes == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  // The 1 hands the stream over: SDL_image closes it whether or not the picture loads.
  SurfacePtr surface(IMG_LoadTyped_RW(bytes, 1, "SVG"));
  if (!surface) error = IMG_GetError();
  return surface;
}

}  // namespace homeward
