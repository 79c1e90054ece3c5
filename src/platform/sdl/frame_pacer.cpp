/*
 * Sleeps away what is left of each frame, measured from the end of the previous wait.
 */
#include "platform/sdl/frame_pacer.h"

#include <algorithm>

namespace homeward {

FramePacer::FramePacer(int framesPerSecond)
    : period_(SDL_GetPerformanceFrequency() / static_cast<Uint64>(std::max(framesPerSecond, 1))),
      frameStart_(SDL_GetPerformanceCounter()) {}

void FramePacer::Wait() {
  const Uint64 elapsed = SDL_GetPerformanceCounter() - frameStart_;
  if (elapsed < period_) {
    // Rounds down to whole milliseconds: at 60 frames per second with 10 ms spent, 6.67 becomes 6.
    const Uint64 milliseconds = (period_ - elapsed) * 1000 / SDL_GetPerformanceFrequency();
    if (milliseconds > 0) SDL_Delay(static_cast<Uint32>(milliseconds));
  }
  frameStart_ = SDL_GetPerformanceCounter();
}

}  // namespace homeward
