#pragma once

#include "rules/position.h"
#include "rules/turns.h"

namespace homeward::rules {

// The two ways to a quicker match that players of dice race games know, each chosen on the
// settings screen and off unless chosen: every seat in play begins with its first token on its
// start field, as if it had thrown a six already, and every seat plays two tokens instead of
// four, so that its second finished token wins. The match screen reads the choice when a new
// match starts and the saved match keeps it, so that a match goes on as it began whatever the
// settings say later. A plain value.
struct MatchVariant {
  bool oneTokenOut = false;
  bool twoTokens = false;

  [[nodiscard]] constexpr int TokensPerSeat() const { return twoTokens ? 2 : kTokens; }
  [[nodiscard]] constexpr bool Standard() const { return !oneTokenOut && !twoTokens; }

  friend constexpr bool operator==(MatchVariant, MatchVariant) = default;
};

// The position a new match of the variant begins from on a track of `trackLength` fields: every
// token in its yard, or, with one token out, each seat in play with its first token on its start
// field (an empty seat has nothing on the board).
[[nodiscard]] Position StartingPosition(MatchVariant variant, SeatsInPlay inPlay,
                                        int trackLength = kTrackLength);

}  // namespace homeward::rules
