#pragma once

#include "rules/position.h"
#include "rules/turns.h"

namespace homeward::rules {

// The strengths a computer seat plays at, as the "computerLevel" setting stores them.
inline constexpr int kRandomLevel = 0;     // any movable token, uniformly
inline constexpr int kGreedyLevel = 1;     // the move that leaves its seat best placed
inline constexpr int kSearchingLevel = 2;  // the move that stands best over the next throws
inline constexpr int kLevelCount = 3;

// How well `seat` stands against the other seats in play, in fields of progress: its tokens'
// progress, each on the track weighed down by the chance that another seat's next throw sends
// it back, less the same for the average other seat.
[[nodiscard]] double Evaluate(const Position& position, int seat, SeatsInPlay inPlay);

// The token a greedy player moves: the one whose move leaves the best evaluation, an extra
// throw counting for the move it brings.
[[nodiscard]] int ChooseGreedy(const Position& position, int seat, int dice, TokenList movable,
                               SeatsInPlay inPlay);

// The token a searching player moves: each move is weighed over the two throws that follow it,
// every face of the dice alike and a six or a capture throwing again, the seat itself taking
// its best move at each and every other seat answering as a greedy player would; the positions
// reached are weighed with weights of its own (searching.cpp), which value a token kept on a
// start field and set the other seats' standing above the seat's own progress.
[[nodiscard]] int ChooseSearching(const Position& position, int seat, int dice, TokenList movable,
                                  SeatsInPlay inPlay);

// The choice of a computer seat at `level` among the movable tokens (never empty). The random
// player draws one integer from `random`, in the range of the list's size; the others draw
// nothing.
template <class Random>
int ChooseToken(int level, const Position& position, int seat, int dice, TokenList movable,
                SeatsInPlay inPlay, Random& random) {
  switch (level) {
    case kGreedyLevel:
      return ChooseGreedy(position, seat, dice, movable, inPlay);
    case kSearchingLevel:
      return ChooseSearching(position, seat, dice, movable, inPlay);
    default:
      return movable[random.Range(0, movable.Size())];
  }
}

}  // namespace homeward::rules
