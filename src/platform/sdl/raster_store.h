#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/digest.h"
#include "platform/sdl/sdl_handles.h"

namespace homeward {

// Pictures rasterised on an earlier start, kept in the user's cache folder, so that the first
// frame shows its sprites without rasterising them again: reading a picture costs a fraction of
// making it, and leaves no rasteriser's memory behind. A picture is known by a digest of
// everything it was made from (the sprite's text at its size, the libraries that made it), so a
// changed sprite or library is simply not found. A damaged or foreign file is not used; nothing
// here ever stops the game, and a store that cannot be read or written is no store at all. The
// folder is kept under a few tens of megabytes, the oldest pictures going first. Owned by the
// game, used by the sprite cache.
class RasterStore {
 public:
  // No folder: nothing is found and nothing kept.
  explicit RasterStore(std::optional<std::filesystem::path> folder);

  // A picture found in the store, read into memory of the caller's own.
  class Found {
   public:
    [[nodiscard]] Uint32 Format() const { return format_; }
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    // Reads its rows into `pixels`, `pitch` bytes apart, as 32-bit pixels of Format(); false
    // when the file turns out damaged, and what was read must then not be shown.
    [[nodiscard]] bool ReadInto(void* pixels, int pitch);

   private:
    friend class RasterStore;
    std::ifstream in_;
    Uint32 format_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::uint64_t checksum_ = 0;
  };

  // The picture kept under `key` at that size, checked so far as its name, size and header go;
  // nothing when there is none.
  [[nodiscard]] std::optional<Found> Find(std::uint64_t key, int width, int height) const;
  // The picture kept under `key` at whatever size it was kept, checked in the same way.
  [[nodiscard]] std::optional<Found> Find(std::uint64_t key) const;
  // The picture kept under `key` at that size, read whole; nullptr when there is none that is.
  [[nodiscard]] SurfacePtr Load(std::uint64_t key, int width, int height) const;
  // The picture kept under `key` at whatever size, read whole; nullptr when there is none.
  [[nodiscard]] SurfacePtr Load(std::uint64_t key) const;
  // Keeps a 32-bit picture under `key`, replacing any; false when it cannot.
  bool Save(std::uint64_t key, const SDL_Surface& picture) const;
  // Drops the oldest pictures while the folder holds more than `bytes`.
  void Trim(std::uintmax_t bytes) const;

 private:
  [[nodiscard]] std::filesystem::path FileOf(std::uint64_t key) const;
  // The picture kept under `key`, at that size when one is given.
  [[nodiscard]] std::optional<Found> Open(std::uint64_t key, std::optional<SDL_Point> size) const;
  [[nodiscard]] static SurfacePtr ReadWhole(std::optional<Found> found);

  std::optional<std::filesystem::path> folder_;
};

// Where this user's rasterised sprites are kept: Homeward/sprites in $XDG_CACHE_HOME when that
// is an absolute path, else in ~/.cache; nothing without an absolute home, and in a browser,
// whose files would only take the page's memory.
[[nodiscard]] std::optional<std::filesystem::path> SpriteCacheFolder();

}  // namespace homeward
