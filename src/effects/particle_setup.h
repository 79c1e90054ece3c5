#pragma once

#include <vector>

#include "platform/behaviour.h"
#include "platform/object_ref.h"
#include "platform/sequence.h"

namespace homeward {

// The capture burst on the match screen: each time its object goes from hidden to shown, the
// fragments take the captured seat's colour and, a moment later, fly apart. The match moves the
// object, names the seat and shows it; showing it again while it is shown starts nothing, so a
// second capture under way keeps the colour of the first.
class ParticleSetup final : public Behaviour {
 public:
  int playerIndex = 0;
  std::vector<ObjectRef> pieces;
  std::vector<SpriteName> green;
  std::vector<SpriteName> red;
  std::vector<SpriteName> yellow;
  std::vector<SpriteName> blue;
  ObjectRef animator;

  static constexpr std::string_view kTypeName = "ParticleSetup";
  [[nodiscard]] std::string_view TypeName() const override { return kTypeName; }
  void Fields(FieldVisitor& visitor) override;
  void OnEnable() override;

  void SetPlayerIndex(int seat) { playerIndex = seat; }

 private:
  void SetColor(const std::vector<SpriteName>& color);
  Sequence WaitAndTriggerAnim(double seconds);
};

}  // namespace homeward
