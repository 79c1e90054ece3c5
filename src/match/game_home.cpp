#include "match/game.h"
#include "platform/engine.h"

namespace homeward {

// A move into the column captures nothing; it walks on, and a finish is counted at once.
void Game::GoHome(int playerIndex, int tokenIndex, const rules::MoveResult& move) {
  StartSequence(DoStepsToHome(playerIndex, tokenIndex, move.from, turn.dice, 0.3));
  if (move.finished) {
    FinishToken(playerIndex, static_cast<float>(turn.dice) * 0.5F + 0.7F, move.won);
  }
}

void Game::DoStepInHome(int playerIndex, int tokenIndex, const rules::MoveResult& move) {
  sound->audio()->SetClip(chipMoveClip.name);
  StartSequence(DoStepsInHome(playerIndex, tokenIndex, move.from, turn.dice, 0.3));
  if (move.finished) {
    FinishToken(playerIndex, static_cast<float>(turn.dice) * 0.3F + 0.6F, move.won);
  }
}

// The token walks the track up to the field before its window and then climbs the slots.
Sequence Game::DoStepsToHome(int playerIndex, int tokenIndex, int currentStep, int numberOfSteps,
                             double timeStep) {
  Walk walk;
  int tempNextStep = turn.position.FieldAhead(currentStep, 1);
  for (int i = 0; i < numberOfSteps; ++i) {
    const bool isNextHome = rules::InHomeWindow(playerIndex, tempNextStep);
    const int nextStep =
        isNextHome ? rules::SlotOfWindowField(playerIndex, tempNextStep) : tempNextStep;
    walk.steps[walk.count++] = {nextStep, isNextHome};
    tempNextStep = turn.position.FieldAhead(tempNextStep, 1);
  }
  return WalkSteps(playerIndex, tokenIndex, walk, timeStep);
}

Sequence Game::DoStepsInHome(int playerIndex, int tokenIndex, int homeStepIndex, int numberOfSteps,
                             double timeStep) {
  Walk walk;
  for (int i = 0; i < numberOfSteps; ++i) walk.steps[walk.count++] = {homeStepIndex + 1 + i, true};
  return WalkSteps(playerIndex, tokenIndex, walk, timeStep);
}

// The finish is counted when the move is decided, so by the time the token arrives the count
// already includes it: the seat's fourth finisher is the one that wins.
const std::string& Game::ArrivalClip(int playerIndex) const {
  return turn.position.FinishedCount(playerIndex) == tokensPerPlayer ? playerWinsClip.name
                                                                     : getHomeClip.name;
}

}  // namespace homeward
