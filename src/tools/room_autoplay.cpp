#include "tools/room_autoplay.h"

#include <string>

#include "match/game.h"
#include "platform/headless/headless_session.h"

namespace homeward {

void AutoplayRoomSeats(HeadlessSession& session) {
  auto* game = dynamic_cast<Game*>(session.engine().FindBehaviour(Game::kTypeName));
  if (game == nullptr || !game->Online() || game->IsFinished()) return;
  const int seat = game->CurrentPlayer();
  if (!game->SeatHere(seat) || game->HandedOver(seat)) return;
  const std::string dice = "Game.diceButtons[" + std::to_string(seat) + "]";
  if (const GameObject* button = session.Select(dice);
      button != nullptr && button->button()->Interactable()) {
    session.Tap(dice);
    return;
  }
  const rules::TurnState& turn = game->Turn();
  if (turn.phase != rules::TurnPhase::Move || turn.seat != seat || turn.movable.Empty()) return;
  const std::string token =
      "Game.tokenParents[" + std::to_string(seat) + "]/" + std::to_string(turn.movable[0]);
  if (const GameObject* button = session.Select(token);
      button != nullptr && button->button()->Interactable()) {
    session.Tap(token);
  }
}

}  // namespace homeward
