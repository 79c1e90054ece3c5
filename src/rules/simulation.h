#pragma once

#include "rules/computer.h"
#include "rules/position.h"
#include "rules/turns.h"

namespace homeward::rules {

struct MatchOutcome {
  int winner = -1;  // -1 when the throw limit came first
  int throws = 0;
  int moves = 0;
};

// Plays a whole match between computer seats with the match screen's turn rules: the forced
// six, another throw after a six or a capture, the next seat in play otherwise. `levels` holds
// each seat's strength, -1 for a seat not in play. Draws from `random` exactly as the match
// screen does for computer seats: each throw's threshold and face, then the choice.
template <class Random>
MatchOutcome PlayMatch(const PerSeat<int>& levels, int firstSeat, Random& random,
                       int throwLimit = 20000, int trackLength = kTrackLength) {
  SeatsInPlay inPlay;
  for (int seat = 0; seat < kSeats; ++seat) {
    if (levels[seat] >= 0) inPlay.Add(seat);
  }
  Position position(trackLength);
  PerSeat<int> roundsWithoutSix{};
  MatchOutcome outcome;
  int seat = firstSeat;
  while (outcome.throws < throwLimit) {
    ++outcome.throws;
    const int dice = ThrowDice(roundsWithoutSix[seat], random);
    const TokenList movable = position.LegalMoves(seat, dice);
    if (movable.Empty()) {
      if (dice != 6) seat = inPlay.After(seat);
      continue;
    }
    const int token = ChooseToken(levels[seat], position, seat, dice, movable, inPlay, random);
    const MoveResult result = position.Apply(seat, token, dice);
    ++outcome.moves;
    if (result.won) {
      outcome.winner = seat;
      return outcome;
    }
    if (!result.extraThrow) seat = inPlay.After(seat);
  }
  return outcome;
}

}  // namespace homeward::rules
