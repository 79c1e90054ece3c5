#pragma once

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object_ref.h"

namespace homeward {

// The first match on a device tells its person how a turn begins: a bubble at their dice on
// their first turn, which goes with the first throw and never comes back, since the store then
// keeps that it was shown. It watches the dice the match engine makes tappable for a person,
// so the engine knows nothing of it. One object on the match screen owns it.
class FirstThrowHint final : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "FirstThrowHint";
  [[nodiscard]] std::string_view TypeName() const override { return kTypeName; }
  void Fields(FieldVisitor& visitor) override;
  void Start() override;
  void Update() override;
  [[nodiscard]] std::string_view DumpName() const override { return "throwHint"; }
  void Dump(nlohmann::json& out) const override;

 private:
  // What the layout provides: each seat's dice, and the bubble beside it with its text.
  std::vector<ObjectRef> diceButtons;
  std::vector<ObjectRef> bubbles;
  std::vector<ObjectRef> bubbleTexts;

  // The seat whose dice the bubble stands at, or -1 while it waits for a person's turn.
  int shownAt = -1;
  // The hint did its work, on this device or in this match.
  bool done = false;
};

}  // namespace homeward
