#pragma once

#include <cstdint>

#include "rules/position.h"
#include "rules/turn_times.h"

namespace homeward::net {

// The waits of a local match between a seat's acts, in the milliseconds of the referee's
// clock, so that the referee plays a computer seat at the pace every device animates it at, a
// person's turn timer starts when that person's device offers the dice, and a captured token
// may move again when the screens show it back in its yard. rules/turn_times.h has them in
// seconds.
[[nodiscard]] constexpr std::int64_t Milliseconds(double seconds) {
  return static_cast<std::int64_t>(seconds * 1000.0 + 0.5);
}

inline constexpr std::int64_t kComputerThrowMs = Milliseconds(rules::kComputerThrowDelay);
inline constexpr std::int64_t kComputerMoveMs = Milliseconds(rules::kComputerMoveDelay);
// The four frames of a throw on the match screen before its face shows.
inline constexpr std::int64_t kDiceShowMs = Milliseconds(4 * rules::kDiceFrameTime);
inline constexpr std::int64_t kNoMoveMs = Milliseconds(rules::kNoMoveWait);
inline constexpr std::int64_t kNoMoveSixMs = Milliseconds(rules::kNoMoveSixWait);

// From a move to the next turn.
[[nodiscard]] inline std::int64_t HandOverMs(int face, const rules::MoveResult& result) {
  return Milliseconds(rules::HandOverWait(face, result));
}

// From a move that captured to its captured tokens being free to move again.
[[nodiscard]] inline std::int64_t BackInYardMs(int face) {
  return Milliseconds(static_cast<double>(rules::CaptureShownAfter(face)) +
                      static_cast<double>(rules::kBackInYardAfter));
}

// A lobby whose host never starts it closes after an hour, as if the host had left, so that
// no room waits for ever.
inline constexpr std::int64_t kLobbyLifetime = 60 * 60 * 1000;

}  // namespace homeward::net
