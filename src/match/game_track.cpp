#include "match/game.h"

namespace homeward {

void Game::TokenButtonClick(int, int) {}

int Game::GetNextStepIndex(int fromStepIndex, int _diceNumber) const {
  const int steps = _diceNumber == -1 ? diceNumber : _diceNumber;
  const int fieldCount = static_cast<int>(fieldPositions.size());
  int next = fromStepIndex + steps;
  if (next > fieldCount - 1) next -= fieldCount;
  return next;
}

bool Game::GetIsGoingHome(int playerId, int tokenId, int stepIndex) const {
  const TokenProperties& token = tokens[playerId][tokenId];
  const int target = stepIndex == -1 ? GetNextStepIndex(token.StepIndex(), -1) : stepIndex;
  if (!token.DidPassFirst6()) return false;
  return target >= pStart[playerId] - 1 && target <= pStart[playerId] + 4;
}

}  // namespace homeward
