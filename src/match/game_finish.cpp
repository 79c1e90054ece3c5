#include "match/game.h"
#include "match/stack_counter.h"
#include "platform/engine.h"

namespace homeward {

void Game::FinishToken(int playerIndex, float matchEndDelay, bool won) {
  if (turn.position.FinishedCount(playerIndex) >= 2) {
    UpdateFinishCounter(playerIndex, static_cast<float>(turn.dice) * 0.375F + 0.48F);
  }
  if (won) FinishGame(playerIndex, matchEndDelay);
}

// The finish counters of all four seats share one parent and are told apart by where they
// stand.
void Game::UpdateFinishCounter(int playerId, float delay) {
  const Vector2 position = CounterSpot(homePositions[playerId][homeSlotCount - 1].Position());
  SetOrRaiseCounter(tokenHomeCountParent, position, turn.position.FinishedCount(playerId), delay);
}

void Game::FinishGame(int winnerIndex, float delay) {
  pauseButton->button()->SetInteractable(false);
  finished = true;
  // The winning move has ended the turn already; a match ended from outside ends it here.
  turn.phase = rules::TurnPhase::Over;
  DeleteGameSave();
  StartSequence(WinnerScreen(winnerIndex, delay));
}

// Nothing behind the winner window asks for a turn: no seat stays lit, no dice or token blinks.
Sequence Game::WinnerScreen(int winnerIndex, float delay) {
  co_await Wait(static_cast<double>(delay) + 0.8);
  for (int s = 0; s < numberOfPlayers; ++s) TurnOffPlayer(s);
  matchWon.Emit(winnerIndex);
}

}  // namespace homeward
