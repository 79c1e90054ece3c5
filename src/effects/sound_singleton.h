#pragma once

#include "platform/behaviour.h"

namespace homeward {

// Sits on the "Sound" object that plays every click and game sound. The first player survives
// every screen load for the rest of the run, so a click started just before a screen changes is
// heard to its end; the copies that later screens bring in their layouts remove themselves.
class SoundSingleton final : public Behaviour {
 public:
  // The live sound player. It is cleared when that player is destroyed, so it can never point
  // into an engine that has gone.
  static BehaviourRef<SoundSingleton> Instance;

  ~SoundSingleton() override;

  [[nodiscard]] std::string_view TypeName() const override { return "SoundSingleton"; }
  void Awake() override;
};

}  // namespace homeward
