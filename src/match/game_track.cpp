#include <algorithm>

#include "match/game.h"
#include "match/token_button.h"
#include "platform/engine.h"

namespace homeward {

void Game::TokenButtonClick(int playerId, int tokenId) {
  sound->audio()->Stop();
  SetTokensBlinking(playerId, false);
  SetTokensInteractable(playerId, false);
  const std::vector<int> onBoard = GetTokensOnBoardIds(playerId);
  const bool isOnBoard = std::find(onBoard.begin(), onBoard.end(), tokenId) != onBoard.end();
  if (diceNumber == 6) {
    double wait = 0.0;
    if (isOnBoard) {
      TokenManageMovement(playerId, tokenId);
      wait = 2.95;
    } else if (!tokens[playerId][tokenId].IsHome()) {
      PutTokenOnBoard(playerId, tokenId);
      wait = 0.6;
    }
    StartSequence(WaitAndGoAgain(wait));
    didKick = false;
  } else {
    if (isOnBoard) TokenManageMovement(playerId, tokenId);
    const float wait = static_cast<float>(diceNumber) * 0.4F + 0.55F;
    if (didKick) {
      StartSequence(WaitAndGoAgain(wait));
      didKick = false;
    } else {
      StartSequence(WaitAndSwitchPlayer(wait));
    }
  }
  SetDidPassFirst6(playerId, tokenId);
}

void Game::TokenManageMovement(int playerIndex, int tokenIndex) {
  const bool goingHome = GetIsGoingHome(playerIndex, tokenIndex, -1);
  if (tokens[playerIndex][tokenIndex].IsHome()) {
    DoStepInHome(playerIndex, tokenIndex);
  } else if (goingHome) {
    GoHome(playerIndex, tokenIndex);
  } else {
    DoStepNormal(playerIndex, tokenIndex);
  }
}

void Game::PutTokenOnBoard(int playerIndex, int tokenIndex) {
  TokenProperties& token = tokens[playerIndex][tokenIndex];
  const int start = pStart[playerIndex];
  token.SetStepIndex(start);
  AudioSource* source = sound->audio();
  source->SetClip(chipMoveClip.name);
  source->Play();
  GetTokenButton(playerIndex, tokenIndex)->SetStartPos(GetStartPosition(playerIndex, playerIndex));
  TriggerOnBoardAnimation(playerIndex, tokenIndex);
  ManageKickAndSetupStacking(playerIndex, tokenIndex, start, start, true);
  StartSequence(WaitAndOrderTokensIn_pStart(playerIndex, tokenIndex, playerIndex, 0.52F));
  StackingIndication(0.52F);
  token.SetIsOnBoard(true);
}

void Game::DoStepNormal(int playerIndex, int tokenIndex) {
  sound->audio()->SetClip(chipMoveClip.name);
  TokenProperties& token = tokens[playerIndex][tokenIndex];
  const int current = token.StepIndex();
  const int target = GetNextStepIndex(current, -1);
  ManageKickAndSetupStacking(playerIndex, tokenIndex, current, target, false);
  StartSequence(DoStepsByOne(playerIndex, tokenIndex, current, diceNumber, 0.3));
  const auto left = std::find(pStart.begin(), pStart.end(), current);
  if (left != pStart.end()) {
    const int owner = static_cast<int>(left - pStart.begin());
    StartSequence(WaitAndOrderTokensIn_pStart(playerIndex, tokenIndex, owner, 0.52F));
  }
  token.SetStepIndex(target);
  token.SetStepCount(token.StepCount() + diceNumber);
}

bool Game::GetIsGoingHome(int playerId, int tokenId, int stepIndex) const {
  const TokenProperties& token = tokens[playerId][tokenId];
  const int target = stepIndex == -1 ? GetNextStepIndex(token.StepIndex(), -1) : stepIndex;
  if (!token.DidPassFirst6()) return false;
  return IsInHomeEntryWindow(playerId, target);
}

void Game::SetDidPassFirst6(int playerId, int tokenId) {
  TokenProperties& token = tokens[playerId][tokenId];
  token.SetDidPassFirst6(token.StepCount() > 5);
}

int Game::GetNextStepIndex(int fromStepIndex, int _diceNumber) const {
  const int steps = _diceNumber == -1 ? diceNumber : _diceNumber;
  const int fieldCount = static_cast<int>(fieldPositions.size());
  int next = fromStepIndex + steps;
  if (next > fieldCount - 1) next -= fieldCount;
  return next;
}

int Game::GetStepOneAhead(int fromStepIndex) const {
  return GetNextStepIndex(fromStepIndex, 1);
}

// Tested on plain indices: every seat's window lies inside the track without wrapping.
bool Game::IsInHomeEntryWindow(int playerId, int stepIndex) const {
  return stepIndex >= pStart[playerId] - 1 && stepIndex <= pStart[playerId] + 4;
}

Sequence Game::DoStepsByOne(int playerIndex, int tokenIndex, int currentStepIndex,
                            int numberOfSteps, double timeStep) {
  AudioSource* source = sound->audio();
  source->Stop();
  source->SetClip(chipMoveClip.name);
  int nextStepOneAhead = GetStepOneAhead(currentStepIndex);
  int i = 0;
  while (i < numberOfSteps) {
    const int nextAfterNext = GetStepOneAhead(nextStepOneAhead);
    GetTokenAnimator(playerIndex, tokenIndex)->SetTrigger("step");
    co_await Wait(timeStep);
    // Only the field a move stops on gives the token its shared place; fields passed over are
    // walked through their centre.
    Vector2 position;
    const auto start = std::find(pStart.begin(), pStart.end(), nextStepOneAhead);
    if (i == numberOfSteps - 1 && start != pStart.end()) {
      const int owner = static_cast<int>(start - pStart.begin());
      position = GetStartPosition(playerIndex, owner);
      StartSequence(WaitAndOrderTokensIn_pStart(playerIndex, tokenIndex, owner, 0.52F));
    }
    DoOneStep(playerIndex, tokenIndex, nextStepOneAhead, false, position);
    sound->audio()->Play();
    nextStepOneAhead = nextAfterNext;
    co_await Wait(0.02);
    ++i;
  }
}

void Game::DoOneStep(int playerIndex, int tokenIndex, int nextStepIndex, bool isNextHome,
                     Vector2 overridePosition) {
  Vector2 position = overridePosition;
  if (IsZeroVector(overridePosition)) {
    position = isNextHome ? homePositions[playerIndex][nextStepIndex].Position()
                          : fieldPositions[nextStepIndex];
  }
  GetTokenButton(playerIndex, tokenIndex)->StartOneStep(position);
}

TokenButton* Game::GetTokenButton(int playerId, int tokenId) const {
  return tokenParents[playerId]->Child(tokenId)->GetBehaviour<TokenButton>();
}

}  // namespace homeward
