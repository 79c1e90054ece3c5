#pragma once

#include <string>
#include <vector>

#include "rules/computer.h"
#include "rules/position.h"
#include "rules/turns.h"

namespace homeward::net {

// The turn order of a room's match on the rules core: a throw with the forced six, what it may
// move, the move, and who throws next. The room plays through it alone, so that the referee's
// match and the devices' follow one turn order. Owned by its room; plain data, kept in the
// room's snapshot with the moves made so far, from which the position is rebuilt exactly.
struct RoomMatch {
  struct MoveRecord {
    int seat = 0;
    int token = 0;
    int face = 0;
    friend bool operator==(const MoveRecord&, const MoveRecord&) = default;
  };

  rules::SeatsInPlay inPlay;
  rules::Position position{rules::kTrackLength};
  int seat = 0;  // the seat to play
  rules::PerSeat<int> roundsWithoutSix{};
  int face = 0;               // the last throw's face, 0 before the first
  rules::TokenList movable;   // what it may move; empty once it is played
  bool awaitingMove = false;  // thrown, with a token to choose
  std::vector<MoveRecord> moves;

  // The seat to play throws; with nothing to move the turn passes at once.
  template <class Random>
  void Throw(Random& random) {
    face = rules::ThrowDice(roundsWithoutSix[seat], random);
    movable = position.LegalMoves(seat, face);
    awaitingMove = !movable.Empty();
    if (!awaitingMove && face != 6) seat = inPlay.After(seat);
  }

  // What the computer would move now, at the seat's level.
  template <class Random>
  [[nodiscard]] int ComputerChoice(int level, Random& random) const {
    return rules::ChooseToken(level, position, seat, face, movable, inPlay, random);
  }

  // Plays one of the movable tokens; the same seat throws again after a six or a capture.
  rules::MoveResult Move(int token) {
    const int mover = seat;
    rules::MoveResult result = position.Apply(mover, token, face);
    moves.push_back({mover, token, face});
    awaitingMove = false;
    movable.Clear();
    if (!result.won && !result.extraThrow) seat = inPlay.After(mover);
    return result;
  }

  friend bool operator==(const RoomMatch& a, const RoomMatch& b) {
    for (int s = 0; s < rules::kSeats; ++s) {
      if (a.inPlay.Contains(s) != b.inPlay.Contains(s)) return false;
    }
    return a.position == b.position && a.seat == b.seat &&
           a.roundsWithoutSix == b.roundsWithoutSix && a.face == b.face && a.movable == b.movable &&
           a.awaitingMove == b.awaitingMove && a.moves == b.moves;
  }
};

}  // namespace homeward::net
