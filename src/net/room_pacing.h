#pragma once

#include <cstdint>

#include "rules/position.h"

namespace homeward::net {

// The waits of a local match between a seat's acts, in milliseconds, so that the referee plays
// a computer seat at the pace every device animates it at, and a person's turn timer starts
// when that person's device offers the dice.
inline constexpr std::int64_t kComputerThrowDelay = 700;   // after its turn begins
inline constexpr std::int64_t kDiceShow = 4 * 75;          // the four frames of a throw
inline constexpr std::int64_t kComputerChoiceDelay = 330;  // after the face shows
inline constexpr std::int64_t kNoMoveWait = 200;           // a throw that moves nothing
inline constexpr std::int64_t kAgainAfterNoMove = 600;     // ... and was a six

// A lobby whose host never starts it closes after an hour, as if the host had left, so that
// no room waits for ever.
inline constexpr std::int64_t kLobbyLifetime = 60 * 60 * 1000;

// How long after a move the next turn begins: the hand-over's wait, which the match screen
// computes in single precision.
[[nodiscard]] inline std::int64_t HandOverWait(int face, const rules::MoveResult& result) {
  if (face == 6) return result.kind == rules::MoveResult::Kind::Entered ? 600 : 2950;
  const float seconds = static_cast<float>(face) * 0.4F + 0.55F;
  return static_cast<std::int64_t>(static_cast<double>(seconds) * 1000.0 + 0.5);
}

}  // namespace homeward::net
