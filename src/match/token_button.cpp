#include "match/token_button.h"

#include <algorithm>
#include <cmath>

#include "match/game.h"
#include "platform/engine.h"

namespace homeward {

void TokenButton::Fields(FieldVisitor& visitor) {
  visitor.Reference("gameScript", gameScript);
  visitor.Integer("playerId", playerId);
  visitor.Integer("tokenId", tokenId);
  visitor.Flag("movingToBoard", movingToBoard);
  visitor.Bind("DoButton", [this](const HandlerArg&) { DoButton(); });
}

void TokenButton::Start() {
  rectTF = gameObject().Ref();
}

void TokenButton::FixedUpdate() {
  if (movingToBoard) {
    MoveToBoard();
  } else if (doingStep) {
    MoveOneStep();
  }
}

void TokenButton::DoButton() {
  gameScript->TokenButtonClick(playerId, tokenId);
}

void TokenButton::StartOneStep(Vector2 nextStep) {
  doingStep = true;
  stepPos = nextStep;
}

void TokenButton::MoveToBoard() {
  GlideTowards(startPos, 0.047F);
}

void TokenButton::MoveOneStep() {
  const float distance = GlideTowards(stepPos, 0.057F);
  if (static_cast<double>(distance) <= 0.009) doingStep = false;
}

// The share of the way covered in a fixed step follows the length of the frames drawn. A clock
// running faster than normal brings more fixed steps per frame, not longer frames: measured at
// the normal pace, a glide then takes as much game time as ever and so less real time.
float TokenButton::GlideTowards(Vector2 target, float speed) {
  const Vector2 p = rectTF->Position();
  const GameClock& clock = engine().Clock();
  const float frame = clock.SmoothDeltaTime() / std::max(clock.TimeScale(), 1.0F);
  const float fraction = std::clamp(frame * speed * 100.0F, 0.0F, 1.0F);
  rectTF->MoveTo(p + (target - p) * fraction);
  return std::sqrt((target - p).SqrMagnitude());
}

}  // namespace homeward
