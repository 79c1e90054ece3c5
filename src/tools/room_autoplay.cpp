/*
 * Finds the tap that the seat to play can take now and queues at most one per call, the dice
 * before a token, through TapIfTakes.
 */
#include "tools/room_autoplay.h"

#include <string>

#include "match/game.h"
#include "platform/engine.h"
#include "platform/headless/headless_session.h"

namespace homeward {

namespace {

// A finger's tap on what the selector names, when it takes one.
bool TapIfTakes(Engine& engine, const std::string& selector) {
  // A missing, buttonless or disabled target gives false, so the caller can try something else.
  const GameObject* target = SelectObject(engine, selector);
  if (target == nullptr || target->button() == nullptr || !target->button()->Interactable()) {
    return false;
  }
  engine.QueueKeyboardUse(false);
  engine.QueueTap(target->Ref());
  return true;
}

}  // namespace

void AutoplayRoomSeats(Engine& engine) {
  auto* game = dynamic_cast<Game*>(engine.FindBehaviour(Game::kTypeName));
  if (game == nullptr || !game->Online() || game->IsFinished()) return;
  const int seat = game->CurrentPlayer();
  // Seats played elsewhere or handed over are left alone.
  if (!game->SeatHere(seat) || game->HandedOver(seat)) return;
  if (TapIfTakes(engine, "Game.diceButtons[" + std::to_string(seat) + "]")) return;
  const rules::TurnState& turn = game->Turn();
  // Also keeps movable[0] below from reading an empty list.
  if (turn.phase != rules::TurnPhase::Move || turn.seat != seat || turn.movable.Empty()) return;
  TapIfTakes(engine,
             "Game.tokenParents[" + std::to_string(seat) + "]/" + std::to_string(turn.movable[0]));
}

}  // namespace homeward
