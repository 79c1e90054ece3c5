/*
 * Brings a board into line with a position that was reached without showing its moves: dice faces,
 * token places, the turn and the counters. Field and home positions must be set up before tokens
 * are placed.
 */
#include "core/core.h"
#include "match/game.h"
#include "platform/engine.h"

namespace homeward {

void Game::ShowSavedDice() {
  for (int s = 0; s < numberOfPlayers; ++s) {
    // Seat 0 has the leading digit: with 3615, seat 0 divides down to 3 and seat 1 to 36, whose
    // last digit is 6. A digit must be at least 1 to index a sprite.
    int digit = diceSave;
    for (int shift = numberOfPlayers - 1; shift > s; --shift) digit /= 10;
    digit %= 10;
    diceImage[s]->image()->SetSprite(diceNumberSprites[digit - 1].name);
  }
}

Vector2 Game::LoadedGameGetTokenPosition(int playerId, int tokenId) const {
  const rules::TokenState& token = turn.position.Token(playerId, tokenId);
  Vector2 position = GetSpawnPosition(playerId, tokenId);
  if (token.IsOnBoard() && token.StepIndex() != -1) position = fieldPositions[token.StepIndex()];
  if (token.IsHome()) position = homePositions[playerId][token.HomeIndex()].Position();
  return position;
}

void Game::PlaceRestoredTokens() {
  for (int s = 0; s < numberOfPlayers; ++s) {
    GameObject* parent = tokenParents[s].Get();
    for (int t = 0; t < tokensPerPlayer; ++t) {
      Vector2 position = LoadedGameGetTokenPosition(s, t);
      for (int o = 0; o < numberOfPlayers; ++o) {
        // On a start field each seat has its own spot, so the tokens of different seats do not
        // cover each other.
        if (SamePlace(position, fieldPositions[pStart[o]])) {
          position = GetStartPosition(s, o);
          break;
        }
      }
      parent->Child(t)->SetPosition(position);
    }
  }
}

void Game::GiveResumedTurn() {
  // The roster may have changed since the save: a seat that left the match passes its turn
  // on, or the resumed match would wait for a seat nobody plays.
  if (playerTypes[currentPlayer] == Core::none) currentPlayer = GetNextPlayer(currentPlayer);
  // Start set this before the seat could be passed on, so it is set again.
  turn.seat = currentPlayer;
  TurnOnPlayer(currentPlayer);
}

void Game::ShowRestoredCounters() {
  StackingIndication(0.0F);
  for (int s = 0; s < numberOfPlayers; ++s) {
    if (turn.position.FinishedCount(s) >= 2) UpdateFinishCounter(s, 0.0F);
  }
}

}  // namespace homeward
