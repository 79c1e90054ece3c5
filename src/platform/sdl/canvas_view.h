#pragma once

#include "platform/vector2.h"

namespace homeward {

// Layouts are authored for one portrait canvas; every window shows that canvas whole, as large
// as fits, centred, with the layout's background stretched over the two spare sides.
inline constexpr float kCanvasWidth = 720.0F;
inline constexpr float kCanvasHeight = 1280.0F;

// Where the canvas lands in the drawable pixels of the window. Canvas coordinates have their
// origin at the canvas centre with y pointing up; pixels start top left with y pointing down.
struct CanvasView {
  float scale = 1.0F;  // pixels per layout unit
  float left = 0.0F;   // pixel column of the canvas's left edge
  float top = 0.0F;    // pixel row of the canvas's top edge

  [[nodiscard]] float PixelX(float canvasX) const {
    return left + (canvasX + kCanvasWidth / 2) * scale;
  }
  [[nodiscard]] float PixelY(float canvasY) const {
    return top + (kCanvasHeight / 2 - canvasY) * scale;
  }
  [[nodiscard]] Vector2 ToCanvas(float pixelX, float pixelY) const {
    return {(pixelX - left) / scale - kCanvasWidth / 2, kCanvasHeight / 2 - (pixelY - top) / scale};
  }
};

// The letterboxed view of the canvas in an output of `pixelWidth` x `pixelHeight`.
[[nodiscard]] CanvasView FitCanvas(int pixelWidth, int pixelHeight);
// The view in which the canvas covers the whole output that `fitted` letterboxes it into, cut
// off on the two long sides: the layout's background is drawn in it, so that no bars show in
// any aspect while the playing area stays letterboxed.
[[nodiscard]] CanvasView CoverOutput(const CanvasView& fitted);

}  // namespace homeward
