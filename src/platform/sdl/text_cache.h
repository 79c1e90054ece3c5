#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/components.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/raster_store.h"
#include "platform/sdl/texture_cache.h"

namespace homeward {

// How one text is laid out: its pixel size, the width it wraps at (0: one line, as long as it
// is), the weight and how wrapped lines line up; or, for one line, the width it shrinks to fit.
struct TextStyle {
  int pixelSize = 16;
  int wrapWidth = 0;
  bool bold = false;
  TextAlign align = TextAlign::Center;
  // On one line, at a smaller size where it would be wider than `wrapWidth`, never wrapped.
  bool oneLine = false;
};

// Texts rendered into textures, one per text and style, kept while they are being drawn. The
// glyphs are white, so that the renderer tints them with the label's colour and alpha: a
// colour change or a fade costs no new texture. A text of one line is set in runs, each in the
// face that has its characters (or by the host's own text engine, in a browser), so that a name
// in any script shows. The first frame's texts drawn wholly in the game's own typeface are
// looked for in the store of earlier starts' pictures first, and kept there once made, so that
// a start after the first sets no text before its first picture. Owned by the renderer.
class TextCache {
 public:
  // `firstFrameStore` may be nullptr: then every text is set.
  TextCache(SDL_Renderer& renderer, Fonts& fonts, const RasterStore* firstFrameStore = nullptr);

  // nullptr for an empty text or one SDL_ttf cannot render.
  [[nodiscard]] const CachedTexture* Get(const std::string& text, const TextStyle& style);
  // Textures destroyed so far (see TextureCache::Dropped).
  [[nodiscard]] size_t Dropped() const { return textures_.Dropped(); }
  // The first frame is drawn: later texts are set, not looked for in the store nor kept there.
  void FirstFrameDrawn() { store_ = nullptr; }

 private:
  // Code points in a row that one face draws, told by the first of them; or, where no font file
  // has them, that the host's own text engine draws.
  struct Run {
    char32_t first;
    std::string text;
    bool host = false;
  };

  // The text on one line, at the largest size up to `pixelSize` that fits `fitWidth` (0: any).
  [[nodiscard]] SurfacePtr RenderLine(const std::string& text, bool bold, int pixelSize,
                                      int fitWidth);
  [[nodiscard]] TTF_Font* RunFace(const Run& run, bool bold, int pixelSize);
  [[nodiscard]] int RunWidth(const Run& run, bool bold, int pixelSize);
  [[nodiscard]] SurfacePtr RenderRun(const Run& run, bool bold, int pixelSize, int& ascent);
  [[nodiscard]] int LineWidth(bool bold, int pixelSize);

  // The texture of the text under key_, made from its picture and kept; nullptr when the
  // renderer cannot make it.
  const CachedTexture* Keep(SDL_Surface& picture);

  SDL_Renderer* renderer_;
  Fonts* fonts_;
  const RasterStore* store_;
  TextureCache textures_;
  // The key of the texture being looked up, built in place so that a hit allocates nothing.
  std::string key_;
  std::vector<Run> runs_;
};

}  // namespace homeward
