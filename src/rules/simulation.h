#pragma once

#include "rules/computer.h"
#include "rules/position.h"
#include "rules/turn_step.h"
#include "rules/turns.h"

namespace homeward::rules {

struct MatchOutcome {
  int winner = -1;  // -1 when the throw limit came first
  int throws = 0;
  int moves = 0;
};

// Plays a whole match between computer seats, turn by turn with the match screen's own steps.
// `levels` holds each seat's strength, -1 for a seat not in play. Draws from `random` exactly as
// the match screen does for computer seats: each throw's threshold and face, then the choice.
// Nothing is shown, so captured tokens are back in their yard at once; on the match screen no
// computer seat can throw before they are, so the two play the same match.
template <class Random>
MatchOutcome PlayMatch(const PerSeat<int>& levels, int firstSeat, Random& random,
                       int throwLimit = 20000, int trackLength = kTrackLength) {
  TurnState turn;
  turn.position = Position(trackLength);
  turn.inPlay = SeatsInPlay();
  for (int seat = 0; seat < kSeats; ++seat) {
    if (levels[seat] >= 0) turn.inPlay.Add(seat);
  }
  turn.seat = firstSeat;
  MatchOutcome outcome;
  while (outcome.throws < throwLimit) {
    ++outcome.throws;
    const int seat = turn.seat;
    const int threshold = random.Range(kSixThresholdLow, kSixThresholdEnd);
    const int face = random.Range(1, 7);
    const ThrowOutcome thrown = Throw(turn, seat, threshold, face);
    if (thrown.movable.Empty()) continue;
    const int token = ChooseToken(levels[seat], turn.position, seat, thrown.face, thrown.movable,
                                  turn.inPlay, random);
    const MoveOutcome moved = Move(turn, seat, token);
    ++outcome.moves;
    for (int back : moved.result.captured) TokenBack(turn, moved.result.capturedSeat, back);
    if (moved.result.won) {
      outcome.winner = seat;
      return outcome;
    }
  }
  return outcome;
}

}  // namespace homeward::rules
