#pragma once

#include <SDL.h>

#include <cmath>

namespace homeward {

// One thing a frame does to the output, recorded before any of it is drawn: a texture copied,
// tinted, faded and blended into a rectangle, or a rectangle filled with a colour, each inside a
// clip rectangle. Two ops that compare equal put the same pixels in the same place, so comparing
// the ops of two frames tells where their pictures can differ. A texture is known by its address
// only: the renderer draws everything afresh whenever a texture was destroyed in between, so that
// an address cannot stand for two pictures. Held in lists by the scene renderer, one per frame.
struct DrawOp {
  enum class Kind : Uint8 { Copy, Fill };

  Kind kind = Kind::Copy;
  SDL_Texture* texture = nullptr;  // Copy only
  int textureWidth = 0;
  int textureHeight = 0;
  SDL_FRect target{};
  // The tint and fade of a copy; the colour of a fill.
  Uint8 r = 255;
  Uint8 g = 255;
  Uint8 b = 255;
  Uint8 a = 255;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  // Drawn at a size other than the texture's own, which resamples it.
  bool scaled = false;
  SDL_Rect clip{};

  friend bool operator==(const DrawOp& x, const DrawOp& y) {
    return x.kind == y.kind && x.texture == y.texture && x.textureWidth == y.textureWidth &&
           x.textureHeight == y.textureHeight && x.target.x == y.target.x &&
           x.target.y == y.target.y && x.target.w == y.target.w && x.target.h == y.target.h &&
           x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a && x.blend == y.blend &&
           x.scaled == y.scaled && x.clip.x == y.clip.x && x.clip.y == y.clip.y &&
           x.clip.w == y.clip.w && x.clip.h == y.clip.h;
  }
};

// Every pixel the op can touch: its target widened to whole pixels and by one more on each side,
// whichever way a renderer rounds it, and cut to its clip. Empty (w or h 0) when it touches none.
[[nodiscard]] inline SDL_Rect Reach(const DrawOp& op) {
  const int left = static_cast<int>(std::floor(op.target.x)) - 1;
  const int top = static_cast<int>(std::floor(op.target.y)) - 1;
  const int right = static_cast<int>(std::ceil(op.target.x + op.target.w)) + 1;
  const int bottom = static_cast<int>(std::ceil(op.target.y + op.target.h)) + 1;
  const SDL_Rect widened{left, top, right - left, bottom - top};
  SDL_Rect reach{};
  if (SDL_IntersectRect(&widened, &op.clip, &reach) == SDL_FALSE) return {};
  return reach;
}

// Whether a copy resamples its texture in a way that depends on how much of it is drawn: SDL's
// software renderer stretches the part of the texture that falls inside the clip rectangle, so
// a copy cut short by a smaller clip comes out a little differently from the whole one.
[[nodiscard]] inline bool ResamplesWhenCut(const DrawOp& op) {
  return op.kind == DrawOp::Kind::Copy && (static_cast<int>(op.target.w) != op.textureWidth ||
                                           static_cast<int>(op.target.h) != op.textureHeight);
}

}  // namespace homeward
