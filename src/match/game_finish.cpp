#include "match/game.h"
#include "match/stack_counter.h"
#include "platform/engine.h"
#include "screens/game_ui.h"

namespace homeward {

void Game::FinishToken(int playerIndex, int tokenIndex, float matchEndDelay) {
  tokens[playerIndex][tokenIndex].SetIsInFinish(true);
  const int count = ++finishedTokenCount[playerIndex];
  if (count >= 2) {
    UpdateFinishCounter(playerIndex, static_cast<float>(diceNumber) * 0.375F + 0.48F);
  }
  if (count == tokensPerPlayer) FinishGame(playerIndex, matchEndDelay);
}

// The finish counters of all four seats share one parent and are told apart by where they
// stand.
void Game::UpdateFinishCounter(int playerId, float delay) {
  const Vector2 position = CounterSpot(homePositions[playerId][homeSlotCount - 1].Position());
  const int count = finishedTokenCount[playerId];
  GameObject* counter = FirstCounterAt(*tokenHomeCountParent.Get(), position);
  if (counter == nullptr) {
    StackInstantiate(position, count, tokenHomeCountParent, delay);
  } else if (CounterNumber(*counter) < count) {
    StartSequence(WaitAndStackChangeNumber(counter->Ref(), count, delay));
  } else {
    SetCounterNumber(*counter, count);
  }
}

void Game::FinishGame(int winnerIndex, float delay) {
  pauseButton->button()->SetInteractable(false);
  finished = true;
  DeleteGameSave();
  StartSequence(WinnerScreen(winnerIndex, delay));
}

Sequence Game::WinnerScreen(int winnerIndex, float delay) {
  co_await Wait(static_cast<double>(delay) + 0.8);
  gameUI->ShowWinnerScreen(winnerIndex);
}

}  // namespace homeward
