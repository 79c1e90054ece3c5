#pragma once

#include <SDL.h>

#include <cstring>

#include "platform/sdl/sdl_handles.h"

namespace homeward {

// A renderer of the game drawing into a surface laid out as a window's is, for the tests that
// draw the same frames two ways and compare what shows.
struct SoftwareOutput {
  SurfacePtr surface;
  RendererPtr renderer;

  SoftwareOutput(int width, int height)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888)),
        renderer(SDL_CreateSoftwareRenderer(surface.get())) {}
};

// How many pixels of two surfaces of one size differ in the bits of `mask`, and the first of
// them in reading order (-1, -1 when none does).
struct PixelDifference {
  int count = 0;
  int firstX = -1;
  int firstY = -1;
};

inline PixelDifference ComparePixels(const SDL_Surface& a, const SDL_Surface& b,
                                     Uint32 mask = 0xFFFFFFFFU) {
  PixelDifference difference;
  for (int y = 0; y < a.h; ++y) {
    const auto* rowA = static_cast<const Uint32*>(a.pixels) + y * (a.pitch / 4);
    const auto* rowB = static_cast<const Uint32*>(b.pixels) + y * (b.pitch / 4);
    if (mask == 0xFFFFFFFFU && std::memcmp(rowA, rowB, sizeof(Uint32) * a.w) == 0) continue;
    for (int x = 0; x < a.w; ++x) {
      if (((rowA[x] ^ rowB[x]) & mask) == 0) continue;
      if (difference.count++ == 0) {
        difference.firstX = x;
        difference.firstY = y;
      }
    }
  }
  return difference;
}

}  // namespace homeward
