#pragma once

#include <cstdint>

#include "rules/board.h"

namespace homeward::rules {

// The seats that take part in a match, one bit per seat.
class SeatsInPlay {
 public:
  constexpr SeatsInPlay() = default;
  [[nodiscard]] static constexpr SeatsInPlay All() { return SeatsInPlay(0xF); }

  [[nodiscard]] constexpr bool Contains(int seat) const { return (bits_ >> seat & 1U) != 0; }
  constexpr void Add(int seat) { bits_ = static_cast<std::uint8_t>(bits_ | 1U << seat); }
  [[nodiscard]] constexpr int Count() const {
    int count = 0;
    for (int seat = 0; seat < kSeats; ++seat) count += Contains(seat) ? 1 : 0;
    return count;
  }

  // The next seat in play after `seat`, in seat order round the table; the seat itself when it
  // is the only one. Each seat is tried once, so a match without any seat in play cannot keep
  // the search going.
  [[nodiscard]] constexpr int After(int seat) const {
    int next = seat;
    for (int tried = 0; tried < kSeats; ++tried) {
      next = next == kSeats - 1 ? 0 : next + 1;
      if (Contains(next)) return next;
    }
    return seat;
  }

  friend constexpr bool operator==(SeatsInPlay, SeatsInPlay) = default;

 private:
  constexpr explicit SeatsInPlay(std::uint8_t bits) : bits_(bits) {}
  std::uint8_t bits_ = 0;
};

// However the dice fall, a seat never waits more than ten throws for a six: each throw draws a
// threshold of 7 to 10, and a seat whose count of throws since its last six has reached it
// throws a six whatever the dice say.
inline constexpr int kSixThresholdLow = 7;
inline constexpr int kSixThresholdEnd = 11;

[[nodiscard]] constexpr bool SixIsForced(int roundsWithoutSix, int threshold) {
  return roundsWithoutSix >= threshold;
}
[[nodiscard]] constexpr int RoundsWithoutSixAfter(int roundsWithoutSix, int face) {
  return face == 6 ? 0 : roundsWithoutSix + 1;
}

}  // namespace homeward::rules
