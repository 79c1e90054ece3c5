#pragma once

#include <SDL.h>

#include <optional>

#include "platform/change_tracker.h"

namespace homeward {

// Keeps a page's frames to the ones that can change the picture, as the desktop loop sleeps: the
// browser calls the game's frame on every animation frame only while something moves; when
// nothing can change, the page's main loop is paused and woken again by the first of any input
// SDL hears (pointer, touch, keys, resize, rotation, focus and visibility), the hidden input's
// typing (through page::SetWake), the end of a clip (after which the page may stop its audio),
// or a timeout at the next frame that can change something.
// A hidden page schedules nothing at all, and its time does not reach the game clock, as when
// the browser stops the frames of a hidden page by itself. Owned by the browser game for the
// life of its main loop; the loop must be set before the first frame.
class PageFrames {
 public:
  PageFrames();
  PageFrames(const PageFrames&) = delete;
  PageFrames& operator=(const PageFrames&) = delete;
  ~PageFrames();

  // At the start of each frame. True when the frames slept since the last one and the page stayed
  // in sight: the time between them counts for the game clock as waited. A page hidden meanwhile
  // kept the game still, as the browser keeps a hidden page without frames.
  [[nodiscard]] bool FrameBegins();
  // After each frame, with what the coming frames can bring and, unless something moves, the
  // seconds until the next one that can change something (nothing: only input can). True when
  // the frames stop until a wake.
  bool FrameEnds(Motion motion, std::optional<double> secondsToChange);

 private:
  static int Watch(void* self, SDL_Event* event);
  static void Wake(void* self);
  // Called by the mixer as a clip ends: it says so through SDL's queue, which wakes the page.
  static void ClipEnded(int channel);
  void Resume();
  void CancelTimer();

  // The main loop is paused until a wake.
  bool asleep_ = false;
  // It paused after the last frame.
  bool slept_ = false;
  bool hidden_ = false;
  bool hiddenSinceFrame_ = false;
  long timer_ = 0;
};

}  // namespace homeward
