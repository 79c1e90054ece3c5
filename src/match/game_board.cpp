#include "match/game.h"
#include "platform/game_object.h"

namespace homeward {

void Game::SetupFieldPositions() {
  const size_t fieldCount = fieldPositionsTFs.size();
  fieldPositions.assign(fieldCount, Vector2{});
  playerOnThisFieldPosition.assign(fieldCount, -1);
  tokensOnFieldPosition.assign(fieldCount, {});
  for (size_t i = 0; i < fieldCount; ++i) fieldPositions[i] = fieldPositionsTFs[i]->Position();
  for (auto& seatSlots : tokensOnHomePosition) {
    for (std::vector<int>& slot : seatSlots) slot.clear();
  }
}

void Game::SetupHomePositions() {
  const PerSeat<const ObjectRef*> parents{&homes1Parent, &homes2Parent, &homes3Parent,
                                          &homes4Parent};
  const PerSeat<std::vector<Vector2>*> lists{&homes1, &homes2, &homes3, &homes4};
  for (int s = 0; s < numberOfPlayers; ++s) {
    std::vector<Vector2>& list = *lists[s];
    GameObject* parent = parents[s]->Get();
    for (size_t k = 0; k < list.size(); ++k) {
      list[k] = parent->Child(static_cast<int>(k))->Position();
    }
    for (int k = 0; k < homeSlotCount; ++k) homePositions[s][k] = HomeValues(list[k]);
  }
}

void Game::Setup_pStartMulti() {
  for (int o = 0; o < numberOfPlayers; ++o) {
    const Vector2 base = fieldPositions[pStart[o]];
    // Seats 0 and 2 start on a vertical lane and seats 1 and 3 on a horizontal one, so the
    // places spread across the lane.
    if (o % 2 == 0) {
      pos_in_pStart[o] = {Vector2{base.x - 28, base.y}, Vector2{base.x - 9, base.y},
                          Vector2{base.x + 9, base.y}, Vector2{base.x + 28, base.y}};
    } else {
      pos_in_pStart[o] = {Vector2{base.x, base.y - 18}, Vector2{base.x, base.y - 9},
                          Vector2{base.x, base.y + 9}, Vector2{base.x, base.y + 18}};
    }
  }
}

void Game::SetupTokens(bool isNewGame) {
  for (int s = 0; s < numberOfPlayers; ++s) {
    for (int t = 0; t < tokensPerPlayer; ++t) {
      TokenProperties& token = tokens[s][t];
      token = TokenProperties();
      token.SetStepIndex(-1);
      token.SetIsOnBoard(false);
      token.SetSpawnPosition(GetSpawnPosition(s, t));
    }
  }
  if (!isNewGame) RestoreTokens();
}

void Game::SetupTokensOnStartPositions() {
  for (int field : pStart) {
    for (std::vector<int>& seatTokens : tokensOnFieldPosition[field]) seatTokens.clear();
    playerOnThisFieldPosition[field] = -1;
  }
}

Vector2 Game::GetStartPosition(int playerId, int pStartOwnerId) const {
  const int field = pStart[pStartOwnerId];
  size_t others = 0;
  for (int s = 0; s < numberOfPlayers; ++s) {
    if (s != playerId) others += tokensOnFieldPosition[field][s].size();
  }
  return others > 0 ? pos_in_pStart[pStartOwnerId][playerId] : fieldPositions[field];
}

Vector2 Game::GetSpawnPosition(int playerId, int tokenId) const {
  switch (playerId) {
    case 0:
      return spawnP1[tokenId];
    case 1:
      return spawnP2[tokenId];
    case 2:
      return spawnP3[tokenId];
    case 3:
      return spawnP4[tokenId];
    default:
      return {};
  }
}

void Game::ResetToken(int playerId, int tokenId) {
  TokenProperties& token = tokens[playerId][tokenId];
  token = TokenProperties(pStart[playerId], token.SpawnPosition());
}

bool Game::PlayerHasTokensOnBoard(int playerId) const {
  for (const TokenProperties& token : tokens[playerId]) {
    if (token.IsOnBoard()) return true;
  }
  return false;
}

std::vector<int> Game::GetTokensOnBoardIds(int playerId) const {
  std::vector<int> ids;
  for (int t = 0; t < tokensPerPlayer; ++t) {
    if (tokens[playerId][t].IsOnBoard()) ids.push_back(t);
  }
  return ids;
}

}  // namespace homeward
