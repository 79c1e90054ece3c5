/*
 * Keeps pictures on disk as a fixed header followed by rows of four-byte pixels with no padding
 * between them. Lookups by key meet in Open, which tests the file's length and header and leaves
 * the stream at the first pixel. ReadInto then takes the pixels from that stream and compares
 * their checksum, so a Found can be read only once. Save writes the same layout that Open tests,
 * so the two must change together. The folder path is the only state held between calls, and
 * failures come back as an empty result or false.
 */
#include "platform/sdl/raster_store.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace homeward {

namespace fs = std::filesystem;

namespace {

constexpr std::array<char, 8> kMagic{'H', 'W', 'R', 'A', 'S', 'T', 'E', 'R'};
// Open refuses any other version, so a change to Header, Checksum or the pixel layout needs a new
// number here for older files to be turned away at the header.
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::uint64_t kPrime = Digest::kPrime;

// What precedes the pixels in a file, all in this machine's byte order: a file moved to another
// machine is simply not recognised.
struct Header {
  // The fields lie on their natural alignment without gaps, 40 bytes in all, which lets the struct
  // be written and read as raw bytes.
  std::array<char, 8> magic = kMagic;
  std::uint32_t version = kFormatVersion;
  std::uint32_t format = 0;
  // Repeats the key that the file name spells, so a picture renamed to another key's file is
  // refused.
  std::uint64_t key = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint64_t checksum = 0;
};

// Of the pixels, a word at a time: it only has to tell a damaged file from a whole one.
std::uint64_t Checksum(const void* pixels, int width, int height, int pitch) {
  std::uint64_t sum = Digest::kOffset;
  // Only the pixels of a row are summed, not the padding up to `pitch`, so a picture has the same
  // sum in memory of any pitch.
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    const auto* row = static_cast<const unsigned char*>(pixels) +
                      static_cast<size_t>(y) * static_cast<size_t>(pitch);
    size_t at = 0;
    for (; at + 8 <= rowBytes; at += 8) {
      std::uint64_t word = 0;
      // Copied out because a row need not start on an eight-byte boundary.
      std::memcpy(&word, row + at, 8);
      sum = (sum ^ word) * kPrime;
    }
    // An odd width leaves one pixel over: 3 pixels are 12 bytes, one word and then 4 single bytes.
    for (; at < rowBytes; ++at) sum = (sum ^ row[at]) * kPrime;
  }
  return sum;
}

// Widened before multiplying, since 30000 by 30000 pixels take 3,600,000,000 bytes, more than a
// 32-bit int holds. Both sides must be positive, as a negative one would turn into a huge count.
std::uintmax_t PictureBytes(int width, int height) {
  return static_cast<std::uintmax_t>(width) * static_cast<std::uintmax_t>(height) * 4;
}

}  // namespace

RasterStore::RasterStore(std::optional<fs::path> folder) : folder_(std::move(folder)) {}

// Needs a folder, which callers check first. The highest four bits come first, so key 0x2a gives
// fourteen zeros, then "2a.px".
fs::path RasterStore::FileOf(std::uint64_t key) const {
  std::array<char, 17> name{};
  constexpr const char* kDigits = "0123456789abcdef";
  for (int i = 0; i < 16; ++i) {
    name[static_cast<size_t>(i)] = kDigits[(key >> static_cast<unsigned>(60 - 4 * i)) & 0xfU];
  }
  return *folder_ / (std::string(name.data(), 16) + ".px");
}

std::optional<RasterStore::Found> RasterStore::Find(std::uint64_t key, int width,
                                                    int height) const {
  if (width <= 0 || height <= 0) return std::nullopt;
  return Open(key, SDL_Point{width, height});
}

std::optional<RasterStore::Found> RasterStore::Find(std::uint64_t key) const {
  return Open(key, std::nullopt);
}

std::optional<RasterStore::Found> RasterStore::Open(std::uint64_t key,
                                                    std::optional<SDL_Point> size) const {
  if (!folder_) return std::nullopt;
  const fs::path file = FileOf(key);
  std::error_code error;
  const std::uintmax_t bytes = fs::file_size(file, error);
  // A missing file ends here through `error`, and one of the wrong length before it is opened: a
  // 10 by 10 picture must be 40 + 400 = 440 bytes.
  if (error || (size && bytes != sizeof(Header) + PictureBytes(size->x, size->y))) {
    return std::nullopt;
  }
  Found found;
  found.in_.open(file, std::ios::binary);
  Header header;
  // The order matters: both sides are known to be positive before PictureBytes uses them. The
  // depth must be 32 bits because ReadInto counts four bytes a pixel.
  if (!found.in_.read(reinterpret_cast<char*>(&header), sizeof header) || header.magic != kMagic ||
      header.version != kFormatVersion || header.key != key || header.width <= 0 ||
      header.height <= 0 || (size && (header.width != size->x || header.height != size->y)) ||
      bytes != sizeof(Header) + PictureBytes(header.width, header.height) ||
      SDL_BITSPERPIXEL(header.format) != 32) {
    return std::nullopt;
  }
  found.format_ = header.format;
  found.width_ = header.width;
  found.height_ = header.height;
  found.checksum_ = header.checksum;
  return found;
}

bool RasterStore::Found::ReadInto(void* pixels, int pitch) {
  const auto rowBytes = static_cast<std::streamsize>(width_) * 4;
  auto* rows = static_cast<char*>(pixels);
  // Rows that touch in memory are laid out as in the file, so one read takes them all.
  if (pitch == rowBytes) {
    if (!in_.read(rows, rowBytes * height_)) return false;
  } else {
    for (int y = 0; y < height_; ++y) {
      if (!in_.read(rows + static_cast<std::ptrdiff_t>(y) * pitch, rowBytes)) return false;
    }
  }
  return Checksum(pixels, width_, height_, pitch) == checksum_;
}

SurfacePtr RasterStore::ReadWhole(std::optional<Found> found) {
  if (!found) return nullptr;
  SurfacePtr picture(
      SDL_CreateRGBSurfaceWithFormat(0, found->Width(), found->Height(), 32, found->Format()));
  // The surface's own pitch is passed on, as SDL may pad its rows.
  if (!picture || !found->ReadInto(picture->pixels, picture->pitch)) return nullptr;
  return picture;
}

SurfacePtr RasterStore::Load(std::uint64_t key, int width, int height) const {
  return ReadWhole(Find(key, width, height));
}

SurfacePtr RasterStore::Load(std::uint64_t key) const {
  return ReadWhole(Find(key));
}

bool RasterStore::Save(std::uint64_t key, const SDL_Surface& picture) const {
  if (!folder_ || picture.format->BitsPerPixel != 32) return false;
  std::error_code error;
  // Tested through `error`, because the return value is also false when the folder already exists.
  fs::create_directories(*folder_, error);
  if (error) return false;
  const fs::path file = FileOf(key);
  // Written aside and renamed onto its name, so that no reader, in this game or in another copy
  // of it sharing the folder, ever sees half a picture.
  const fs::path part = file.string() + "." + std::to_string(SDL_GetPerformanceCounter()) + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    Header header;
    header.format = picture.format->format;
    header.key = key;
    header.width = picture.w;
    header.height = picture.h;
    header.checksum = Checksum(picture.pixels, picture.w, picture.h, picture.pitch);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    const auto rowBytes = static_cast<std::streamsize>(picture.w) * 4;
    for (int y = 0; y < picture.h && out; ++y) {
      out.write(
          static_cast<const char*>(picture.pixels) + static_cast<std::ptrdiff_t>(y) * picture.pitch,
          rowBytes);
    }
    // Closed before the test, because the last buffered bytes are only written out here and a full
    // disk may not show until then.
    out.close();
    if (!out) {
      fs::remove(part, error);
      return false;
    }
  }
  fs::rename(part, file, error);
  if (error) {
    fs::remove(part, error);
    return false;
  }
  return true;
}

// Age is the time of writing, which loading does not renew. With a limit of 100 and files of 50,
// 40 and 30 from oldest to newest, the 50 goes and the remaining 70 stay.
void RasterStore::Trim(std::uintmax_t bytes) const {
  if (!folder_) return;
  struct Kept {
    fs::path path;
    fs::file_time_type written;
    std::uintmax_t size;
  };
  std::vector<Kept> kept;
  std::uintmax_t total = 0;
  std::error_code error;
  for (fs::directory_iterator it(*folder_, error), end; !error && it != end; it.increment(error)) {
    // Kept apart from `error`, which ends the walk: a file that another copy of the game has just
    // deleted is merely passed over.
    std::error_code entryError;
    const std::uintmax_t size = it->file_size(entryError);
    const fs::file_time_type written = it->last_write_time(entryError);
    if (entryError || !it->is_regular_file(entryError)) continue;
    kept.push_back({it->path(), written, size});
    total += size;
  }
  std::sort(kept.begin(), kept.end(),
            [](const Kept& a, const Kept& b) { return a.written < b.written; });
  for (const Kept& file : kept) {
    if (total <= bytes) break;
    // Only a file really removed lowers the total; after a failure the next oldest is tried.
    if (fs::remove(file.path, error)) total -= file.size;
  }
}

std::optional<fs::path> SpriteCacheFolder() {
#if defined(__EMSCRIPTEN__)
  return std::nullopt;
#else
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // An empty or relative value falls through to HOME, since a relative path would move with the
  // directory the game is started from.
  if (cache != nullptr && fs::path(cache).is_absolute()) {
    return fs::path(cache) / "Homeward" / "sprites";
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || !fs::path(home).is_absolute()) return std::nullopt;
  return fs::path(home) / ".cache" / "Homeward" / "sprites";
#endif
}

}  // namespace homeward
