#pragma once

#include <utility>

namespace homeward {

// How the picture can change in the frames to come, as far as the engine knows after a frame.
enum class Motion {
  Still,    // nothing changes before the next input or sequence deadline
  Looping,  // only endless animation loops move (a pulse waiting for a tap)
  Moving,   // something moves or game code is at work: every frame counts
};

// Whether anything that is drawn has changed, and whether anything still can: what a backend
// asks before it draws a frame or sleeps until the next input. The parts of screen objects, the
// objects themselves and the animators report here as they change, so game code never has to.
// A frame in which game code ran keeps the engine awake until every hook has had a frame and a
// fixed step to react, since a behaviour may move things only in its next fixed step. Owned by
// the engine; the headless backend never asks.
class ChangeTracker {
 public:
  // Something drawn changed through game code: a part, a position, what is shown, the screen.
  void PictureChanged() {
    picture_ = true;
    stirred_ = true;
  }
  // An animator changed what it draws; that alone wakes no game code.
  void AnimationMoved() { picture_ = true; }
  // Game code ran (input, a sequence, a start) and may change things in the frames to come.
  void Stirred() { stirred_ = true; }
  // An animator of a shown object plays something.
  void Animating(Motion motion) {
    if (motion > animating_) animating_ = motion;
  }

  void BeginFrame() { animating_ = Motion::Still; }
  // Ends a frame, with whatever stirred since the last one. `fixedStepRan`: the frame ran at
  // least one fixed step; `clockStopped`: the time scale is 0, so no fixed step or animation can
  // come before game code changes it.
  void EndFrame(bool fixedStepRan, bool clockStopped);

  // Whether the picture changed since the last call; the first call answers true.
  [[nodiscard]] bool TakePictureChanged() { return std::exchange(picture_, false); }
  [[nodiscard]] Motion Outlook() const { return settled_ ? animating_ : Motion::Moving; }

 private:
  bool picture_ = true;
  bool stirred_ = false;
  bool settled_ = false;
  Motion animating_ = Motion::Still;
};

}  // namespace homeward
