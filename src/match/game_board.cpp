#include "core/core.h"
#include "match/game.h"
#include "platform/game_object.h"

namespace homeward {

void Game::SetupFieldPositions() {
  const size_t fieldCount = fieldPositionsTFs.size();
  fieldPositions.assign(fieldCount, Vector2{});
  for (size_t i = 0; i < fieldCount; ++i) fieldPositions[i] = fieldPositionsTFs[i]->Position();
  turn.position = rules::Position(static_cast<int>(fieldCount));
}

void Game::SetupHomePositions() {
  for (int s = 0; s < numberOfPlayers; ++s) {
    std::vector<Vector2>& list = homes[s];
    GameObject* parent = homesParent[s].Get();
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

// A new match's tokens wait in their yards, never entered; a resumed match's come from the
// record read when the screen opened.
void Game::SetupTokens(bool isNewGame) {
  if (!isNewGame) turn.position = savedMatch->position;
  returningTokens = {};
}

Vector2 Game::GetStartPosition(int playerId, int pStartOwnerId) const {
  const int field = pStart[pStartOwnerId];
  int others = 0;
  for (int s = 0; s < numberOfPlayers; ++s) {
    if (s != playerId) others += turn.position.OnField(field, s).Size();
  }
  return others > 0 ? pos_in_pStart[pStartOwnerId][playerId] : fieldPositions[field];
}

Vector2 Game::GetSpawnPosition(int playerId, int tokenId) const {
  if (playerId < 0 || playerId >= numberOfPlayers) return {};
  return spawnP[playerId][tokenId];
}

// The core gave the captured token its yard record at the capture; from now on it is shown
// there, and it may move again.
void Game::ResetToken(int playerId, int tokenId) {
  returningTokens[playerId][tokenId].reset();
  rules::TokenBack(turn, playerId, tokenId);
}

TokenProperties Game::GetToken(int playerId, int tokenId) const {
  const std::optional<rules::TokenState>& returning = returningTokens[playerId][tokenId];
  return {returning ? *returning : turn.position.Token(playerId, tokenId),
          GetSpawnPosition(playerId, tokenId)};
}

Game::PerSeat<int> Game::FinishedTokenCount() const {
  PerSeat<int> counts{};
  for (int s = 0; s < numberOfPlayers; ++s) counts[s] = turn.position.FinishedCount(s);
  return counts;
}

rules::SeatsInPlay Game::InPlay() const {
  rules::SeatsInPlay inPlay;
  for (int s = 0; s < numberOfPlayers; ++s) {
    if (playerTypes[s] != Core::none) inPlay.Add(s);
  }
  return inPlay;
}

}  // namespace homeward
