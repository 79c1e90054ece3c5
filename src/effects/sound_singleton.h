#pragma once

#include "effects/surviving_player.h"

namespace homeward {

// Sits on the "Sound" object that plays every click and game sound. It lives for the rest of
// the run, so a click started just before a screen changes is heard to its end.
class SoundSingleton final : public SurvivingPlayer<SoundSingleton> {
 public:
  static constexpr std::string_view kTypeName = "SoundSingleton";
  [[nodiscard]] std::string_view TypeName() const override { return kTypeName; }
};

}  // namespace homeward
