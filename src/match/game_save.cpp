#include "match/game.h"
#include "persistence/saved_match_keys.h"
#include "persistence/saved_match_record.h"
#include "platform/engine.h"

namespace homeward {

// The core's position is the record. The tokens on their way back to their yard after a
// capture are yard tokens in it already, so a resumed match has them in their yard.
// A room's match is the room's to keep: the local record stays as it was.
void Game::_Save(int upNextPlayerId) {
  if (finished || online) return;
  SavedMatch record{upNextPlayerId, diceSave, turn.position, variant};
  if (flagBeforeMove) {
    rules::TokenState moved =
        turn.position.Token(flagBeforeMove->playerId, flagBeforeMove->tokenId);
    moved.SetDidPassFirst6(flagBeforeMove->didPassFirst6);
    record.position.Put(flagBeforeMove->playerId, flagBeforeMove->tokenId, moved);
  }
  WriteSavedMatch(engine().Prefs(), record);
}

void Game::DeleteGameSave() {
  if (online) return;
  DeleteGameSaveKeys(engine().Prefs());
}

}  // namespace homeward
