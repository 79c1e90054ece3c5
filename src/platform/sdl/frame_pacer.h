#pragma once

#include <SDL.h>

namespace homeward {

// Keeps the desktop loop at the display's rate. Where presenting waits for the display this
// never sleeps; where it does not, or only pretends to as virtual displays do, it sleeps away
// the rest of the frame instead of spinning.
class FramePacer {
 public:
  explicit FramePacer(int framesPerSecond);
  // Call once per frame, after presenting.
  void Wait();
  // The next frame starts now: after the loop slept on its own, the time spent counts as waited.
  void Restart() { frameStart_ = SDL_GetPerformanceCounter(); }

 private:
  Uint64 period_;
  Uint64 frameStart_;
};

}  // namespace homeward
