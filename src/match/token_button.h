#pragma once

#include "platform/behaviour.h"
#include "platform/object_ref.h"
#include "platform/vector2.h"

namespace homeward {

class Game;

// The token's own component: it hands a tap on the token to the match and glides the token to
// the places the match gives it. The match never waits for a glide and is never told that one
// ended: it sets targets and relies on its own fixed waits. The seat and index are set in the
// layout and must match the token's place under its seat's token parent.
class TokenButton final : public Behaviour {
 public:
  BehaviourRef<Game> gameScript;
  int playerId = 0;
  int tokenId = 0;
  // Held true by the token's entry animation while the token is carried onto its start field.
  bool movingToBoard = false;
  bool doingStep = false;
  Vector2 stepPos;
  ObjectRef rectTF;
  Vector2 startPos;

  static constexpr std::string_view kTypeName = "TokenButton";
  [[nodiscard]] std::string_view TypeName() const override { return kTypeName; }
  void Fields(FieldVisitor& visitor) override;
  void Start() override;
  void FixedUpdate() override;

  void DoButton();
  void SetStartPos(Vector2 position) { startPos = position; }
  // A new target while a glide is under way only moves the target on: a walk over several
  // fields is one continuous motion.
  void StartOneStep(Vector2 nextStep);

 private:
  void MoveToBoard();
  void MoveOneStep();
  // Covers the fraction `speed` x the smoothed frame time of the way left to `target`; returns
  // how far the token stood from it before.
  float GlideTowards(Vector2 target, float speed);
};

}  // namespace homeward
