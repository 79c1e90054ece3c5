#include <algorithm>

#include "match/game.h"
#include "persistence/saved_match_keys.h"
#include "persistence/saved_match_record.h"
#include "platform/engine.h"

namespace homeward {

void Game::_Save(int upNextPlayerId) {
  if (finished) return;
  SavedMatch record;
  record.currentPlayer = upNextPlayerId;
  record.diceSave = diceSave;
  record.finishedTokens = finishedTokenCount;
  for (int s = 0; s < numberOfPlayers; ++s) {
    for (int t = 0; t < tokensPerPlayer; ++t) {
      const TokenProperties& token = tokens[s][t];
      // A captured token leaves its field's list at once but keeps its record until it is back
      // in its yard. Saved as it stands it would come back on the capture field beside the
      // capturing seat; it is saved as the yard token the capture makes of it.
      const bool onTrack = token.IsOnBoard() && !token.IsHome();
      const bool beingCaptured =
          onTrack && std::find(tokensOnFieldPosition[token.StepIndex()][s].begin(),
                               tokensOnFieldPosition[token.StepIndex()][s].end(),
                               t) == tokensOnFieldPosition[token.StepIndex()][s].end();
      record.tokens[s][t] =
          beingCaptured ? TokenProperties(pStart[s], token.SpawnPosition()) : token;
    }
  }
  WriteSavedMatch(engine().Prefs(), record);
}

void Game::DeleteGameSave() {
  DeleteGameSaveKeys(engine().Prefs());
}

bool Game::SavedMatchIsSound() {
  std::optional<std::string> problem =
      CheckSavedMatch(engine().Prefs(), static_cast<int>(fieldPositionsTFs.size()), pStart);
  if (!problem) return true;
  engine().Log("The saved match cannot be resumed (" + *problem + "); a new match starts.");
  DeleteGameSave();
  return false;
}

int Game::LoadFinishedTokenCountSave(int playerId) const {
  return LoadFinishedTokenCount(engine().Prefs(), playerId);
}

int Game::LoadCurrentStepIndexFromSave(int playerId, int tokenId) const {
  return LoadCurrentStepIndex(engine().Prefs(), playerId, tokenId);
}

int Game::LoadStepCountFromSave(int playerId, int tokenId) const {
  return LoadStepCount(engine().Prefs(), playerId, tokenId);
}

int Game::LoadHomeIndexSave(int playerId, int tokenId) const {
  return LoadHomeIndex(engine().Prefs(), playerId, tokenId);
}

bool Game::LoadBoolSave(std::string_view key, int playerId, int tokenId) const {
  return LoadBool(engine().Prefs(), key, playerId, tokenId);
}

}  // namespace homeward
