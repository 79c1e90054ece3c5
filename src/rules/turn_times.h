#pragma once

#include "rules/position.h"

namespace homeward::rules {

// The waits of a turn on the game clock, in seconds, as the match screen plays them. They belong
// to the rules: what a throw may move can depend on them (tokens captured and not yet back in
// their yard, TurnState), so a referee that shows nothing counts with the same numbers to decide
// as the screen does. Single precision where the screen has always worked in it, so that each
// wait is the same to the last bit.

// A computer throws this long after its turn begins, and moves this long after its face shows.
inline constexpr double kComputerThrowDelay = 0.7;
inline constexpr double kComputerMoveDelay = 0.33;
// The dice roll through the frames of the match screen's layout, this long each (four frames:
// the face shows 0.3 s after the throw begins).
inline constexpr double kDiceFrameTime = 0.075;
// A throw that leaves nothing to move hands the turn on this long after its face shows; after a
// six the same seat's dice come back another kNoMoveSixWait later.
inline constexpr double kNoMoveWait = 0.2;
inline constexpr double kNoMoveSixWait = 0.6;

// From a move to its hand-over, which always comes after the token's walk: after a six 2.95 s
// for a token that was out already and 0.6 s for one that entered, else 0.4 s a field and 0.55.
[[nodiscard]] constexpr double HandOverWait(int dice, const MoveResult& result) {
  if (dice == 6) {
    if (result.kind == MoveResult::Kind::Entered) return 0.6;
    return result.kind == MoveResult::Kind::None ? 0.0 : 2.95;
  }
  return static_cast<float>(dice) * 0.4F + 0.55F;
}

// A capture shows (its sound, its burst, the captured tokens gone from the field) this long
// after the move, and the captured tokens are back in their yard, free to move, kBackInYardAfter
// after that.
[[nodiscard]] constexpr float CaptureShownAfter(int dice) {
  return static_cast<float>(dice) * 0.33F + 0.2F;
}
inline constexpr float kBackInYardAfter = 1.5F;

}  // namespace homeward::rules
