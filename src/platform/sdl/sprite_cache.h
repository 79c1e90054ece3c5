#pragma once

#include <SDL.h>

#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/raster_store.h"
#include "platform/sdl/sprite_sources.h"
#include "platform/sdl/texture_cache.h"

namespace homeward {

// A sprite at the pixel size a frame is about to draw it.
struct SpriteSize {
  const std::string* sprite = nullptr;
  int width = 0;
  int height = 0;
};

// Sprites as textures at the pixel size they are drawn, rasterised on first use at that size,
// so a picture stays sharp whatever the window; a resize makes new sizes and the old ones age
// out. The first frame's pictures are looked for in a store of the pictures of earlier starts
// first, and kept there once made, so that a start after the first rasterises nothing. Owned by
// the renderer.
class SpriteCache {
 public:
  // `firstFrameStore` may be nullptr: then every picture is rasterised.
  SpriteCache(SDL_Renderer& renderer, const SpriteSources& sources,
              std::function<void(std::string_view)> log,
              const RasterStore* firstFrameStore = nullptr);

  // Makes the textures of these sizes that are not held yet, rasterising them side by side on
  // every core (a large soft one in bands), so a frame with many new pictures (the first one
  // above all) waits for the slowest of them rather than for their sum. Nothing to make
  // allocates nothing.
  void Prepare(std::span<const SpriteSize> wanted);
  // nullptr when the sprite cannot be made at that size; that is logged once per sprite.
  [[nodiscard]] const CachedTexture* Get(const std::string& sprite, int width, int height);
  // Textures destroyed so far (see TextureCache::Dropped).
  [[nodiscard]] size_t Dropped() const { return textures_.Dropped(); }

 private:
  // One sprite size that Prepare found missing, and the pixels it is made with.
  struct Missing {
    std::string key;
    std::string sprite;
    SDL_Point size;
    SDL_Point made;
    // Its name in the store, and whether it was found there.
    std::uint64_t stored = 0;
    bool found = false;
  };
  // Rows [top, top + rows) of a missing picture, with the text it is rasterised from (empty until
  // it is needed) and what rasterising it made.
  struct Band {
    size_t missing;
    int top;
    int rows;
    std::string text;
    SurfacePtr surface;
    std::string error;
  };

  // Sets key_ to the key of the sprite at that size, clamped as it is made; returns the size.
  SDL_Point BuildKey(const std::string& sprite, int width, int height);
  // The pixels a picture drawn at `size` is rasterised with: fewer for a soft sprite.
  [[nodiscard]] SDL_Point MadeSize(const std::string& sprite, SDL_Point size) const;
  // The picture as it is kept for drawing at `size`: stretched back to it at once where the
  // renderer would stretch it on every frame.
  [[nodiscard]] SurfacePtr Finished(SurfacePtr surface, SDL_Point size) const;
  // Keeps the texture made from `surface` under `key`; nullptr, logged, when there is none.
  const CachedTexture* Keep(const std::string& key, const std::string& sprite,
                            const SurfacePtr& surface, std::string error);
  // Queues the bands of missing_[index]: one, or several for a large picture.
  void SplitIntoBands(size_t index);
  // Takes from the store the missing pictures it holds, and drops their bands.
  void TakeStored(const RasterStore& store);
  // Makes the texture of a missing picture from the store; false when the file was damaged.
  bool KeepStored(const Missing& missing, RasterStore::Found& found, SDL_Point size);
  void RasteriseAll();
  // The picture of bands_[first, end), put together; nullptr with the first band's error.
  [[nodiscard]] SurfacePtr Joined(size_t first, size_t end, std::string& error);

  SDL_Renderer* renderer_;
  const SpriteSources* sources_;
  std::function<void(std::string_view)> log_;
  TextureCache textures_;
  std::set<std::string, std::less<>> reported_;
  // Until the first frame's pictures are prepared.
  const RasterStore* store_;
  int maxSide_;
  // SDL's software renderer stretches a picture on every copy, through temporary surfaces, where
  // a GPU does it for nothing.
  bool stretchOnce_;
  // The key of the texture being looked up, built in place so that a hit allocates nothing.
  std::string key_;
  std::vector<Missing> missing_;
  std::vector<Band> bands_;
  // The order bands_ are rasterised in.
  std::vector<size_t> order_;
};

}  // namespace homeward
