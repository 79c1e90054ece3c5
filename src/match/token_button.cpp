#include "match/token_button.h"

#include "match/game.h"

namespace homeward {

void TokenButton::Fields(FieldVisitor& visitor) {
  visitor.Reference("gameScript", "Game", gameScript);
  visitor.Integer("playerId", playerId);
  visitor.Integer("tokenId", tokenId);
  visitor.Flag("movingToBoard", movingToBoard);
  visitor.Bind("DoButton", [this](const HandlerArg&) { DoButton(); });
}

void TokenButton::DoButton() {
  gameScript->TokenButtonClick(playerId, tokenId);
}

}  // namespace homeward
