#include "core/core.h"
#include "match/game.h"
#include "platform/engine.h"

namespace homeward {

// The seat to play stands out from the others for its whole turn, its throw, its move and the
// hand-over after it, whoever plays it. Once the match is won no seat has a turn to come, and
// the hand-over after the winning move lights none.
void Game::LightSeat(int playerId, bool lit) {
  const bool shown = lit && !finished;
  seatPlates[playerId]->animator()->SetBool("isLit", shown);
  seatGlows[playerId]->SetActive(shown);
}

// Shown from the throw that left nothing to move until the next throw, whoever throws: the turn
// passes 0.2 s after such a throw, too soon to read anything.
void Game::ShowNoMove(int playerId, bool shown) {
  noMoveTexts[playerId]->SetActive(shown);
}

// When the turn comes to a person's seat: another throw of the same seat needs no cue, and after
// the match's end none is wanted.
void Game::CueTurn(int playerId) {
  if (finished || playerTypes[playerId] != Core::pc || !SeatHere(playerId)) return;
  turnCue->audio()->Play();
}

float Game::Pace() const {
  return fastComputer && playerTypes[currentPlayer] == Core::ai ? 2.0F : 1.0F;
}

// A stopped clock (pause, winner window) stays stopped; the overlay starts it again at this pace.
void Game::KeepPace() {
  if (!fastComputer || engine().Clock().TimeScale() == 0.0F) return;
  engine().SetTimeScale(Pace());
}

// With the switch on, a person's throw that leaves one token to move, or several that would all
// make the same move, needs no tap.
bool Game::MovesByItself(int playerId, const rules::TokenList& movable) const {
  return autoMove && turn.position.MoveAlike(playerId, movable);
}

}  // namespace homeward
