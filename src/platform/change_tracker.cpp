/*
 * Settles the tracker only after a frame without a stir that ran a fixed step or had a stopped
 * clock.
 */
#include "platform/change_tracker.h"

namespace homeward {

void ChangeTracker::EndFrame(bool fixedStepRan, bool clockStopped) {
  if (clockStopped) animating_ = Motion::Still;
  if (stirred_) {
    settled_ = false;
    stirred_ = false;
  } else if (fixedStepRan || clockStopped) {
    settled_ = true;
  }
}

}  // namespace homeward
