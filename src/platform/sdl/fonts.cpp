/*
 * Checks the typeface's files, opens them through SDL_ttf and hands out faces set to the size and
 * weight a text needs. The constructor starts SDL_ttf, passes the files through Open, which looks
 * at their structure first, and then digests files and library versions into the identity.
 * Afterwards Face resizes and restyles the shared faces in place, and FaceFor and CanDraw turn to
 * the fallback fonts for characters the typeface lacks. A returned face is therefore good for
 * rendering only until the next request changes its size or style.
 */
#include "platform/sdl/fonts.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "platform/sdl/raster_store.h"
#include "platform/sdl/startup_error.h"
#include "platform/utf8.h"

namespace homeward {

namespace {

// Faces open at some size; Face() sets the one each text needs.
constexpr int kOpeningSize = 32;

// The start of a TrueType or OpenType file: its kind, the number of its tables, and for each
// table its tag, checksum, offset and length.
constexpr size_t kDirectoryHeader = 12;
// The records follow the header directly: with 10 tables the directory ends at byte 12 + 10 * 16 =
// 172.
constexpr size_t kTableRecord = 16;

// Shifts the earlier bytes up by eight bits per step, so 01 02 gives 1 * 256 + 2 = 258. `count` is
// at most 4, or the first bytes would be shifted out.
std::uint32_t BigEndian(const unsigned char* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8U | bytes[i];
  return value;
}

// What makes a font file plainly broken: not a font at all, or cut short before the end of one
// of its tables. SDL_ttf opens some files cut short, and what they lack then fails unseen; the
// table directory at the start says where each table ends, so looking at it costs a few hundred
// bytes. A font collection is left to SDL_ttf.
std::optional<std::string> StructureProblem(const std::filesystem::path& file) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  // No verdict without a size or a stream; Open then leaves the decision to SDL_ttf.
  if (ec || !in) return std::nullopt;
  std::array<unsigned char, kDirectoryHeader> header{};
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) {
    return "cut short: it ends at byte " + std::to_string(size) + ", inside its header";
  }
  const std::uint32_t kind = BigEndian(header.data(), 4);
  if (kind == 0x74746366U) return std::nullopt;  // 'ttcf'
  if (kind != 0x00010000U && kind != 0x74727565U && kind != 0x4F54544FU) {
    return "not a TrueType or OpenType font";
  }
  const std::uint32_t tables = BigEndian(header.data() + 4, 2);
  for (std::uint32_t t = 0; t < tables; ++t) {
    std::array<unsigned char, kTableRecord> record{};
    if (!in.read(reinterpret_cast<char*>(record.data()), record.size())) {
      return "cut short: it ends at byte " + std::to_string(size) + ", inside its table directory";
    }
    // Widened before adding, as two 32-bit values could wrap round to a small end and pass. A
    // table at offset 300 of length 50 ends at 350: a 350-byte file holds it, a 340-byte one is
    // cut short.
    const std::uintmax_t end =
        std::uintmax_t{BigEndian(record.data() + 8, 4)} + BigEndian(record.data() + 12, 4);
    if (end > size) {
      const std::string tag(reinterpret_cast<const char*>(record.data()), 4);
      return "cut short: it ends at byte " + std::to_string(size) + ", before the end of its '" +
             tag + "' table at byte " + std::to_string(end);
    }
  }
  return std::nullopt;
}

// A failed query does not throw: the error value it returns goes into the digest instead.
void AddFile(Digest& digest, const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  const auto written = std::filesystem::last_write_time(file, error).time_since_epoch().count();
  digest.Add(file.string())
      .Add(static_cast<std::uint64_t>(size))
      .Add(static_cast<std::uint64_t>(written));
}

// Version 2.20.1 becomes 2 << 32 | 20 << 16 | 1. Minor and patch must stay below 65536 to keep out
// of their neighbour's bits.
std::uint64_t PackedVersion(int major, int minor, int patch) {
  return static_cast<std::uint64_t>(major) << 32U | static_cast<std::uint64_t>(minor) << 16U |
         static_cast<std::uint64_t>(patch);
}

std::uint64_t IdentityOf(const FontFiles& files) {
  Digest digest;
  const SDL_version* ttf = TTF_Linked_Version();
  int major = 0;
  int minor = 0;
  int patch = 0;
  digest.Add(PackedVersion(ttf->major, ttf->minor, ttf->patch));
  TTF_GetFreeTypeVersion(&major, &minor, &patch);
  digest.Add(PackedVersion(major, minor, patch));
  TTF_GetHarfBuzzVersion(&major, &minor, &patch);
  digest.Add(PackedVersion(major, minor, patch));
  AddFile(digest, files.regular);
  if (files.bold) AddFile(digest, *files.bold);
  return digest.Value();
}

}  // namespace

TTF_Font* Fonts::Open(const std::filesystem::path& file) {
  // Tried first because a failed open leaves the system's reason in errno.
  if (!std::ifstream(file, std::ios::binary)) {
    throw StartupError("cannot read the font " + file.string() + ": " + std::strerror(errno));
  }
  if (std::optional<std::string> problem = StructureProblem(file)) {
    throw StartupError("the font " + file.string() + " is damaged: " + *problem);
  }
  TTF_Font* font = TTF_OpenFont(file.c_str(), kOpeningSize);
  if (font == nullptr) {
    throw StartupError("the font " + file.string() + " is damaged: SDL_ttf cannot open it (" +
                       TTF_GetError() + ")");
  }
  return font;
}

Fonts::Fonts(const FontFiles& files) {
  if (TTF_Init() != 0) throw StartupError(std::string("SDL_ttf cannot start: ") + TTF_GetError());
  try {
    regular_ = {Open(files.regular), kOpeningSize};
    // A bold file that is present but broken stops the start too; only an absent one leads to
    // emboldening.
    if (files.bold) bold_ = {Open(*files.bold), kOpeningSize};
    identity_ = IdentityOf(files);
  } catch (...) {
    // The destructor does not run when the constructor throws. The pointer is still null if
    // opening the regular face was what failed.
    if (regular_.font != nullptr) TTF_CloseFont(regular_.font);
    TTF_Quit();
    throw;
  }
}

Fonts::~Fonts() {
  // Reset by hand, since members are otherwise destroyed after this body, when SDL_ttf has already
  // stopped.
  fallbacks_.reset();
  if (bold_.font != nullptr) TTF_CloseFont(bold_.font);
  TTF_CloseFont(regular_.font);
  TTF_Quit();
}

TTF_Font* Fonts::Face(bool bold, int pixelSize) {
  const bool ownBold = bold_.font != nullptr;
  SizedFace& face = bold && ownBold ? bold_ : regular_;
  // The size is recorded only on success, so a failed resize is tried again at the next request.
  if (face.size != pixelSize && TTF_SetFontSize(face.font, pixelSize) == 0) face.size = pixelSize;
  // Without a bold file both weights share the regular face, so normal text must also clear the
  // style a bold one left.
  if (!ownBold) {
    const int style = bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
    if (TTF_GetFontStyle(face.font) != style) TTF_SetFontStyle(face.font, style);
  }
  return face.font;
}

TTF_Font* Fonts::FaceFor(char32_t character, bool bold, int pixelSize) {
  TTF_Font* own = Face(bold, pixelSize);
  if (TTF_GlyphIsProvided32(own, character) != 0) return own;
  TTF_Font* fallback = fallbacks_->For(character, pixelSize);
  if (fallback != nullptr) {
    const int style = bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
    if (TTF_GetFontStyle(fallback) != style) TTF_SetFontStyle(fallback, style);
  }
  return fallback;
}

bool Fonts::CanDraw(char32_t character) {
  // Asks at whatever size the regular face has now, so nothing of the typeface is resized.
  return TTF_GlyphIsProvided32(regular_.font, character) != 0 ||
         fallbacks_->For(character, regular_.size) != nullptr || fallbacks_->HostDraws(character);
}

// Stops at the first missing character; empty text gives true. NextCodePoint moves `at` forward.
bool Fonts::OwnFaceHasAll(std::string_view text, bool bold) {
  TTF_Font* own = bold && bold_.font != nullptr ? bold_.font : regular_.font;
  for (size_t at = 0; at < text.size();) {
    if (TTF_GlyphIsProvided32(own, NextCodePoint(text, at)) == 0) return false;
  }
  return true;
}

}  // namespace homeward
