#include "platform/game_clock.h"

namespace homeward {

namespace {
// Weight of the newest frame in the smoothed frame time: enough to follow a change of pace
// within a few frames while one slow frame does not make the tokens jump.
constexpr float kSmoothing = 0.2F;
}  // namespace

void GameClock::BeginFrame(double unscaledSeconds) {
  if (unscaledSeconds < 0.0) unscaledSeconds = 0.0;
  ++frameCount_;
  unscaledTime_ += unscaledSeconds;
  double scaled = unscaledSeconds * static_cast<double>(timeScale_);
  time_ += scaled;
  deltaTime_ = static_cast<float>(scaled);
  if (!smoothedOnce_) {
    smoothDeltaTime_ = deltaTime_;
    smoothedOnce_ = true;
  } else {
    smoothDeltaTime_ += (deltaTime_ - smoothDeltaTime_) * kSmoothing;
  }
}

bool GameClock::TakeFixedStep() {
  // A small tolerance keeps 0.02 s steps from slipping a frame through rounding of the sums.
  if (fixedTime_ + kFixedDeltaTime > time_ + 1e-9) return false;
  fixedTime_ += kFixedDeltaTime;
  return true;
}

}  // namespace homeward
