#pragma once

#include <SDL.h>

#include <span>
#include <vector>

#include "platform/sdl/draw_op.h"

namespace homeward {

// Where two frames' pictures can differ, found from the ops they were drawn with, so that the
// second can be drawn over the first by redrawing only there: a pixel outside every rectangle
// it gives is touched by the same ops in the same order in both frames. The rectangles lie in
// the output, do not overlap, and each holds whole every resampled copy of the new frame that
// it touches, so that drawing inside a rectangle (a clip rectangle of its own on every op) puts
// exactly the pixels there that drawing the whole frame would. Owned by the scene renderer, which
// keeps one to reuse its storage from frame to frame.
class ChangedArea {
 public:
  // It gives no more rectangles than this: past it, presenting and drawing each costs more than
  // one rectangle round all of them.
  static constexpr size_t kMostRects = 16;

  ChangedArea();

  // The rectangles where a frame drawn with `now` over one drawn with `before` changes, in
  // `output`; none when the two draw the same picture.
  [[nodiscard]] const std::vector<SDL_Rect>& Between(std::span<const DrawOp> before,
                                                     std::span<const DrawOp> now,
                                                     const SDL_Rect& output);

 private:
  void Add(const DrawOp& op, const SDL_Rect& output);
  // Joins rectangles that overlap, or lie so close that one rectangle costs less than two, until
  // none do; past a handful, everything becomes their bounding box.
  void Merge();
  // Grows each rectangle over the resampled copies of `now` that it only partly holds; true when
  // any grew.
  bool HoldResampledCopiesWhole(std::span<const DrawOp> now);

  std::vector<SDL_Rect> rects_;
};

}  // namespace homeward
