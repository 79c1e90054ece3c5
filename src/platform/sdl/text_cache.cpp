/*
 * Turns a text and its style into a cached white texture. Get builds a key from both and tries the
 * texture cache, then the raster store while there is one, and only then has SDL_ttf or the host
 * draw it; Keep uploads the picture under that key. RenderLine splits a line into runs by face,
 * shrinks them to fit and joins the pieces on one baseline. The key_ and runs_ members are scratch
 * state shared between these methods: key_ must be set before Keep, and runs_ before LineWidth.
 */
#include "platform/sdl/text_cache.h"

#include <algorithm>

#include "platform/sdl/text_editing.h"

namespace homeward {

namespace {

// Labels of a few screens plus the texts of a name being typed.
constexpr size_t kCapacity = 256;
constexpr SDL_Color kWhite{255, 255, 255, 255};

int WrappedAlign(TextAlign align) {
  switch (align) {
    case TextAlign::Left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlign::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlign::Center:
      break;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}

}  // namespace

TextCache::TextCache(SDL_Renderer& renderer, Fonts& fonts, const RasterStore* firstFrameStore)
    : renderer_(&renderer), fonts_(&fonts), store_(firstFrameStore), textures_(kCapacity) {}

const CachedTexture* TextCache::Keep(SDL_Surface& picture) {
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, &picture));
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  // Letters have soft edges: a text is never wholly opaque.
  return &textures_.Put(key_, std::move(texture), picture.w, picture.h, false);
}

const CachedTexture* TextCache::Get(const std::string& text, const TextStyle& style) {
  if (text.empty()) return nullptr;
  const int size = std::max(style.pixelSize, 1);
  const int wrap = std::max(style.wrapWidth, 0);
  // Everything that changes the picture goes into the key. Size 24, wrap 300, bold and wrapping
  // gives "24|300|bw", then the alignment's number, "|" and the text. The text comes last, so a
  // "|" inside it cannot be taken for a separator.
  key_.clear();
  AppendNumber(key_, size);
  key_ += '|';
  AppendNumber(key_, wrap);
  key_ += style.bold ? "|b" : "|r";
  key_ += style.oneLine ? "1" : "w";
  AppendNumber(key_, WrappedAlign(style.align));
  key_ += '|';
  key_ += text;
  if (const CachedTexture* cached = textures_.Find(key_)) return cached;
  // A text with a character from another font looks as that font does, which the name does
  // not follow.
  std::uint64_t stored = 0;
  // While it is 0, stored also means that nothing is to be saved below, so a nonzero value implies
  // that store_ is set.
  if (store_ != nullptr && fonts_->OwnFaceHasAll(text, style.bold)) {
    stored = Digest().Add("text").Add(fonts_->Identity()).Add(key_).Value();
    if (SurfacePtr picture = store_->Load(stored)) return Keep(*picture);
  }

  SurfacePtr surface;
  // A wrapping style with width 0 is also set as one line, but passes 0 as the fit width and so
  // never shrinks.
  if (style.oneLine || wrap == 0) {
    surface = RenderLine(text, style.bold, size, style.oneLine ? wrap : 0);
  } else {
    TTF_Font* font = fonts_->Face(style.bold, size);
    // The alignment is a state of the font, not an argument of the render call, so it is set
    // before each wrapped text.
    TTF_SetFontWrappedAlign(font, WrappedAlign(style.align));
    surface.reset(
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), kWhite, static_cast<Uint32>(wrap)));
  }
  if (!surface) return nullptr;
  if (stored != 0) store_->Save(stored, *surface);
  return Keep(*surface);
}

TTF_Font* TextCache::RunFace(const Run& run, bool bold, int pixelSize) {
  // Where no installed font has a character, the game's own draws its box for it.
  TTF_Font* face = fonts_->FaceFor(run.first, bold, pixelSize);
  return face != nullptr ? face : fonts_->Face(bold, pixelSize);
}

int TextCache::RunWidth(const Run& run, bool bold, int pixelSize) {
  if (run.host) return fonts_->HostWidth(run.text, pixelSize, bold);
  int width = 0;
  int height = 0;
  // A run that cannot be measured counts as zero wide.
  return TTF_SizeUTF8(RunFace(run, bold, pixelSize), run.text.c_str(), &width, &height) == 0 ? width
                                                                                             : 0;
}

SurfacePtr TextCache::RenderRun(const Run& run, bool bold, int pixelSize, int& ascent) {
  if (run.host) return fonts_->HostLine(run.text, pixelSize, bold, ascent);
  TTF_Font* face = RunFace(run, bold, pixelSize);
  ascent = TTF_FontAscent(face);
  return SurfacePtr(TTF_RenderUTF8_Blended(face, run.text.c_str(), kWhite));
}

int TextCache::LineWidth(bool bold, int pixelSize) {
  int total = 0;
  for (const Run& run : runs_) total += RunWidth(run, bold, pixelSize);
  return total;
}

SurfacePtr TextCache::RenderLine(const std::string& text, bool bold, int pixelSize, int fitWidth) {
  runs_.clear();
  TTF_Font* runFace = nullptr;
  for (size_t at = 0; at < text.size();) {
    const size_t start = at;
    const char32_t character = NextCodePoint(text, at);
    TTF_Font* face = fonts_->FaceFor(character, bold, pixelSize);
    const bool host = face == nullptr && fonts_->HostDraws(character);
    // A new run starts where the face changes or the drawing passes to or from the host. Comparing
    // faces alone would miss the latter, since face is null both for host characters and for those
    // nobody has.
    if (runs_.empty() || face != runFace || host != runs_.back().host) {
      runs_.push_back({character, {}, host});
      runFace = face;
    }
    runs_.back().text.append(text, start, at - start);
  }
  int size = pixelSize;
  if (fitWidth > 0) {
    const int width = LineWidth(bold, size);
    if (width > fitWidth) {
      // Text widths grow almost in step with the size: one guess, then down to what fits.
      size = std::max(1, size * fitWidth / width);
      while (size > 1 && LineWidth(bold, size) > fitWidth) --size;
    }
  }
  if (runs_.size() == 1 && !runs_[0].host) {
    return SurfacePtr(TTF_RenderUTF8_Blended(RunFace(runs_[0], bold, size), text.c_str(), kWhite));
  }
  // Runs of different faces share one baseline.
  std::vector<SurfacePtr> pieces;
  std::vector<int> ascents;
  int width = 0;
  int baseline = 0;
  for (const Run& run : runs_) {
    int ascent = 0;
    pieces.push_back(RenderRun(run, bold, size, ascent));
    // One piece that fails gives up the whole line, so no text appears with a part missing.
    if (!pieces.back()) return nullptr;
    ascents.push_back(ascent);
    width += pieces.back()->w;
    baseline = std::max(baseline, ascents.back());
  }
  int height = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    // With ascents 20 and 26 the baseline is 26; a piece 25 high with ascent 20 starts at row 6
    // and ends at 31.
    height = std::max(height, baseline - ascents[i] + pieces[i]->h);
  }
  SurfacePtr line(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!line) return nullptr;
  int x = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    // Copies colour and alpha unchanged. Blending onto the new, transparent surface would darken
    // the white of soft edges.
    SDL_SetSurfaceBlendMode(pieces[i].get(), SDL_BLENDMODE_NONE);
    SDL_Rect at{x, baseline - ascents[i], pieces[i]->w, pieces[i]->h};
    SDL_BlitSurface(pieces[i].get(), nullptr, line.get(), &at);
    x += pieces[i]->w;
  }
  return line;
}

}  // namespace homeward
