#include "core/core.h"
#include "match/game.h"
#include "platform/engine.h"
#include "rules/turn_times.h"

namespace homeward {

void Game::TurnOnPlayer(int playerId) {
  LightSeat(playerId, true);
  KeepPace();
  if (online) {
    // Whoever plays the seat, its throw comes from the room; a person here offers it.
    awaitingThrow = true;
    if (PersonActsHere(playerId)) {
      diceAnimators[playerId]->animator()->SetBool("isBlinking", true);
      diceButtons[playerId]->button()->SetInteractable(true);
    }
    return;
  }
  if (playerTypes[playerId] == Core::ai) {
    StartSequence(TurnOnAIPlayer(playerId, rules::kComputerThrowDelay));
    return;
  }
  diceAnimators[playerId]->animator()->SetBool("isBlinking", true);
  diceButtons[playerId]->button()->SetInteractable(true);
}

void Game::TurnOffPlayer(int playerId) {
  diceAnimators[playerId]->animator()->SetBool("isBlinking", false);
  SetTokensBlinking(playerId, false);
  SetTokensInteractable(playerId, false);
  // A seat the computer plays for its person here keeps its dice to be taken back with.
  diceButtons[playerId]->button()->SetInteractable(online && seatHere[playerId] &&
                                                   handedOver[playerId]);
  LightSeat(playerId, false);
}

void Game::SwitchPlayer(int currentPlayerId, int nextPlayerId) {
  TurnOffPlayer(currentPlayerId);
  // Set before TurnOnPlayer, because KeepPace there takes the pace from currentPlayer; the other
  // way round the new seat would start at the old seat's speed.
  currentPlayer = nextPlayerId;
  TurnOnPlayer(nextPlayerId);
  if (nextPlayerId != currentPlayerId) CueTurn(nextPlayerId);
}

Sequence Game::TurnOnAIPlayer(int playerId, double seconds) {
  co_await Wait(seconds);
  ThrowDice(playerId);
}

Sequence Game::AITokenClick(int playerId, int tokenId, double seconds) {
  co_await Wait(seconds);
  TokenButtonClick(playerId, tokenId);
}

Sequence Game::WaitAndGoAgain(double seconds) {
  StackingIndication(static_cast<float>(turn.dice) * 0.375F + 0.52F);
  _Save(currentPlayer);
  co_await Wait(seconds);
  TurnOffPlayer(currentPlayer);
  TurnOnPlayer(currentPlayer);
}

// The turn step has named the next seat already; the match shows it after the wait.
Sequence Game::WaitAndSwitchPlayer(double seconds, int nextPlayerId) {
  StackingIndication(static_cast<float>(turn.dice) * 0.375F + 0.52F);
  _Save(nextPlayerId);
  co_await Wait(seconds);
  SwitchPlayer(currentPlayer, nextPlayerId);
}

int Game::GetNextPlayer(int playerId) const {
  return turn.inPlay.After(playerId);
}

// Tries each seat once, so a roster read from the store without a person's seat cannot keep
// it going round.
int Game::GetStartPlayer(int playerId) const {
  // The seat after playerId is asked first and playerId itself last: from 0 the order is 1, 2 and
  // so on, then 0.
  int seat = playerId;
  for (int tried = 0; tried < numberOfPlayers; ++tried) {
    seat = seat == numberOfPlayers - 1 ? 0 : seat + 1;
    if (playerTypes[seat] == Core::pc) return seat;
  }
  // Without a person's seat the computers play alone, beginning with the lowest seat in play.
  return GetNextPlayer(numberOfPlayers - 1);
}

void Game::SetTokensBlinking(int playerId, bool animating) {
  for (int t = 0; t < tokensPerPlayer; ++t) SetTokenAnimatingBlinking(playerId, t, animating);
}

void Game::SetTokenAnimatingBlinking(int playerId, int tokenId, bool animating) {
  GetTokenAnimator(playerId, tokenId)->SetBool("isBlinking", animating);
  tokenMarkers[playerId][tokenId]->SetActive(animating);
}

void Game::SetTokensInteractable(int playerId, bool interactable) {
  GameObject* parent = tokenParents[playerId].Get();
  for (int t = 0; t < parent->ChildCount(); ++t) {
    parent->Child(t)->button()->SetInteractable(interactable);
  }
}

void Game::SetTokenInteractable(int playerId, int tokenId, bool interactable) {
  tokenParents[playerId]->Child(tokenId)->button()->SetInteractable(interactable);
}

Animator* Game::GetTokenAnimator(int playerId, int tokenId) const {
  if (playerId < 0 || playerId >= numberOfPlayers) return nullptr;
  return tokenAnimators[playerId][tokenId]->animator();
}

Canvas* Game::GetTokenCanvas(int playerId, int tokenId) const {
  if (playerId < 0 || playerId >= numberOfPlayers) return nullptr;
  return tokenCanvases[playerId][tokenId]->canvas();
}

void Game::TriggerOnBoardAnimation(int playerID, int tokenID) {
  GetTokenAnimator(playerID, tokenID)->SetTrigger("moveToBoard");
}

}  // namespace homeward
