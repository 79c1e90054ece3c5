#include "match/game.h"

namespace homeward {

int Game::GetHomeIndexEntering(int playerIndex, int tokenIndex) const {
  const int target = GetNextStepIndex(tokens[playerIndex][tokenIndex].StepIndex(), -1);
  const int slot = target - (pStart[playerIndex] - 1);
  if (slot > homeSlotCount - 1) return -1;
  return slot < 0 ? 0 : slot;
}

int Game::GetHomeIndexFromInside(int playerIndex, int tokenIndex, int _diceNumber) const {
  const int steps = _diceNumber == -1 ? diceNumber : _diceNumber;
  const int from = tokens[playerIndex][tokenIndex].HomeIndex();
  return from + steps > homeSlotCount - 1 ? from : from + steps;
}

}  // namespace homeward
