#include "platform/game_clock.h"

#include <cmath>

namespace homeward {

namespace {
// Weight of the newest frame in the smoothed frame time: enough to follow a change of pace
// within a few frames while one slow frame does not make the tokens jump.
constexpr float kSmoothing = 0.2F;
}  // namespace

void GameClock::BeginFrame(double unscaledSeconds, double idleSeconds) {
  if (unscaledSeconds < 0.0) unscaledSeconds = 0.0;
  if (idleSeconds < 0.0) idleSeconds = 0.0;
  ++frameCount_;
  unscaledTime_ += unscaledSeconds + idleSeconds;
  const auto scale = static_cast<double>(timeScale_);
  const double scaled = unscaledSeconds * scale;
  const double scaledWithIdle = (unscaledSeconds + idleSeconds) * scale;
  time_ += scaledWithIdle;
  // The fixed steps of the wait are passed over, keeping their phase: nothing moved in them,
  // and a game left alone for hours would otherwise spend its next frame catching up.
  fixedTime_ += std::floor(idleSeconds * scale / kFixedDeltaTime) * kFixedDeltaTime;
  deltaTime_ = static_cast<float>(scaledWithIdle);
  const auto paced = static_cast<float>(scaled);
  if (!smoothedOnce_) {
    smoothDeltaTime_ = paced;
    smoothedOnce_ = true;
  } else {
    smoothDeltaTime_ += (paced - smoothDeltaTime_) * kSmoothing;
  }
}

bool GameClock::TakeFixedStep() {
  // A small tolerance keeps 0.02 s steps from slipping a frame through rounding of the sums.
  if (fixedTime_ + kFixedDeltaTime > time_ + 1e-9) return false;
  fixedTime_ += kFixedDeltaTime;
  return true;
}

}  // namespace homeward
