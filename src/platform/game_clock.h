#pragma once

namespace homeward {

// The one game clock of a run. Scaled time drives every wait and every fixed step, so a time
// scale of 0 (pause, winner window) freezes the whole match while the overlay still answers
// taps. Unscaled time only serves the backends.
class GameClock {
 public:
  static constexpr double kFixedDeltaTime = 0.02;

  // Starts a frame that lasted `unscaledSeconds` of real or simulated time, after a wait of
  // `idleSeconds` in which nothing could change. The wait counts for every clock and deadline
  // but not for the smoothed frame time, which follows the pace of frames that are drawn, and
  // the fixed steps that fall in it do not come.
  void BeginFrame(double unscaledSeconds, double idleSeconds = 0.0);
  // The next fixed step that is due, if any; call until it answers false.
  [[nodiscard]] bool TakeFixedStep();

  [[nodiscard]] double Time() const { return time_; }
  [[nodiscard]] double UnscaledTime() const { return unscaledTime_; }
  [[nodiscard]] float DeltaTime() const { return deltaTime_; }
  [[nodiscard]] float SmoothDeltaTime() const { return smoothDeltaTime_; }
  [[nodiscard]] float TimeScale() const { return timeScale_; }
  [[nodiscard]] long long FrameCount() const { return frameCount_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0F ? 0.0F : scale; }

 private:
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double fixedTime_ = 0.0;
  float deltaTime_ = 0.0F;
  float smoothDeltaTime_ = 0.0F;
  float timeScale_ = 1.0F;
  long long frameCount_ = 0;
  bool smoothedOnce_ = false;
};

}  // namespace homeward
