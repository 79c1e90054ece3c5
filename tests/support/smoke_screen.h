#pragma once

#include "platform/behaviour.h"

namespace homeward {

// A small screen for the engine's own tests that walks every service of the platform layer
// (taps, text, sprites, sounds, animators, sequences, clones, preferences, screen loads, quit)
// without depending on how the game's screens are laid out.
class SmokeScreen final : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "SmokeScreen";
  [[nodiscard]] std::string_view TypeName() const override { return kTypeName; }
  void Fields(FieldVisitor& visitor) override;
  void Awake() override;
  void Update() override;
  [[nodiscard]] std::string_view DumpName() const override { return "smoke"; }
  void Dump(nlohmann::json& out) const override;

  void Press();
  void Reload();

 private:
  Sequence ShowCounterForAWhile();
  Sequence QuitAfter(double seconds);

  ObjectRef title;
  ObjectRef token;
  ObjectRef counterTemplate;
  ObjectRef counterParent;
  ClipName clickClip;
  SpriteName pressedSprite;
  ObjectRef sound;
  int presses = 0;
  bool quitting = false;
};

}  // namespace homeward
