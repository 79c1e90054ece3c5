/*
 * Scales the canvas by the smaller axis ratio to show it whole, or by the larger to leave no bars,
 * and centres it.
 */
#include "platform/sdl/canvas_view.h"

#include <algorithm>

namespace homeward {

CanvasView FitCanvas(int pixelWidth, int pixelHeight) {
  const auto width = static_cast<float>(std::max(pixelWidth, 1));
  const auto height = static_cast<float>(std::max(pixelHeight, 1));
  CanvasView view;
  view.scale = std::min(width / kCanvasWidth, height / kCanvasHeight);
  view.left = (width - kCanvasWidth * view.scale) / 2;
  view.top = (height - kCanvasHeight * view.scale) / 2;
  return view;
}

CanvasView CoverOutput(const CanvasView& fitted) {
  // The bars give the output size back: 1280 x 1280 is fitted at scale 1 with left 280, and 2 *
  // 280 + 720 = 1280.
  const float width = 2 * fitted.left + kCanvasWidth * fitted.scale;
  const float height = 2 * fitted.top + kCanvasHeight * fitted.scale;
  CanvasView view;
  view.scale = std::max(width / kCanvasWidth, height / kCanvasHeight);
  view.left = (width - kCanvasWidth * view.scale) / 2;
  view.top = (height - kCanvasHeight * view.scale) / 2;
  return view;
}

}  // namespace homeward
