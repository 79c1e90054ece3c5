#include <algorithm>

#include "match/game.h"
#include "platform/engine.h"

namespace homeward {

void Game::GoHome(int playerIndex, int tokenIndex) {
  TokenProperties& token = tokens[playerIndex][tokenIndex];
  const int current = token.StepIndex();
  std::vector<int>& leaving = tokensOnFieldPosition[current][playerIndex];
  if (!leaving.empty()) std::erase(leaving, tokenIndex);
  if (leaving.empty()) playerOnThisFieldPosition[current] = -1;
  const int slot = GetHomeIndexEntering(playerIndex, tokenIndex);
  tokensOnHomePosition[playerIndex][slot].push_back(tokenIndex);
  PutTokenToHome(playerIndex, tokenIndex, slot, current);
  token.SetStepIndex(-1);
}

void Game::PutTokenToHome(int playerIndex, int tokenIndex, int homePositionIndex,
                          int currPosIndex) {
  TokenProperties& token = tokens[playerIndex][tokenIndex];
  token.SetHomeIndex(homePositionIndex);
  StartSequence(DoStepsToHome(playerIndex, tokenIndex, currPosIndex, diceNumber, 0.3));
  token.SetIsHome(true);
  if (homePositionIndex == homeSlotCount - 1) {
    FinishToken(playerIndex, tokenIndex, static_cast<float>(diceNumber) * 0.5F + 0.7F);
  }
}

void Game::DoStepInHome(int playerIndex, int tokenIndex) {
  sound->audio()->SetClip(chipMoveClip.name);
  TokenProperties& token = tokens[playerIndex][tokenIndex];
  const int from = token.HomeIndex();
  const int to = GetHomeIndexFromInside(playerIndex, tokenIndex, -1);
  std::vector<int>& leaving = tokensOnHomePosition[playerIndex][from];
  if (!leaving.empty()) std::erase(leaving, tokenIndex);
  tokensOnHomePosition[playerIndex][to].push_back(tokenIndex);
  StartSequence(DoStepsInHome(playerIndex, tokenIndex, from, diceNumber, 0.3));
  token.SetHomeIndex(to);
  if (to == homeSlotCount - 1) {
    FinishToken(playerIndex, tokenIndex, static_cast<float>(diceNumber) * 0.3F + 0.6F);
  }
}

int Game::ConverToHomeIndex(int playerIndex, int nextIndex) const {
  return IsInHomeEntryWindow(playerIndex, nextIndex) ? nextIndex - (pStart[playerIndex] - 1) : 0;
}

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

// The token walks the track up to the field before its window and then climbs the slots.
Sequence Game::DoStepsToHome(int playerIndex, int tokenIndex, int currentStep, int numberOfSteps,
                             double timeStep) {
  AudioSource* source = sound->audio();
  source->Stop();
  source->SetClip(chipMoveClip.name);
  int tempNextStep = GetStepOneAhead(currentStep);
  int i = 0;
  while (i < numberOfSteps) {
    const int tempNextPlusOne = GetStepOneAhead(tempNextStep);
    const bool isNextHome = IsInHomeEntryWindow(playerIndex, tempNextStep);
    const int nextStep = isNextHome ? ConverToHomeIndex(playerIndex, tempNextStep) : tempNextStep;
    GetTokenAnimator(playerIndex, tokenIndex)->SetTrigger("step");
    co_await Wait(timeStep);
    if (isNextHome && nextStep == homeSlotCount - 1) {
      sound->audio()->SetClip(ArrivalClip(playerIndex));
    }
    DoOneStep(playerIndex, tokenIndex, nextStep, isNextHome, Vector2{});
    sound->audio()->Play();
    tempNextStep = tempNextPlusOne;
    co_await Wait(0.02);
    ++i;
  }
}

Sequence Game::DoStepsInHome(int playerIndex, int tokenIndex, int homeStepIndex, int numberOfSteps,
                             double timeStep) {
  AudioSource* source = sound->audio();
  source->Stop();
  source->SetClip(chipMoveClip.name);
  int nextHomeStep = homeStepIndex + 1;
  int i = 0;
  while (i < numberOfSteps) {
    const int nextAfterNext = nextHomeStep + 1;
    GetTokenAnimator(playerIndex, tokenIndex)->SetTrigger("step");
    co_await Wait(timeStep);
    if (nextHomeStep == homeSlotCount - 1) {
      sound->audio()->SetClip(ArrivalClip(playerIndex));
    }
    DoOneStep(playerIndex, tokenIndex, nextHomeStep, true, Vector2{});
    sound->audio()->Play();
    nextHomeStep = nextAfterNext;
    co_await Wait(0.02);
    ++i;
  }
}

// The finish is counted when the move is decided, so by the time the token arrives the count
// already includes it: the seat's fourth finisher is the one that wins.
const std::string& Game::ArrivalClip(int playerIndex) const {
  return finishedTokenCount[playerIndex] == tokensPerPlayer ? playerWinsClip.name
                                                            : getHomeClip.name;
}

}  // namespace homeward
