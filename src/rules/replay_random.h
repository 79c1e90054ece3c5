#pragma once

#include <array>
#include <cstdint>

namespace homeward::rules {

// One step of splitmix64: the next number from `state`, which it advances. It spreads a seed
// over the state of the generator below.
[[nodiscard]] std::uint64_t SplitMix64(std::uint64_t& state);

// Random numbers that come out the same on every platform, compiler and standard library: the
// xoshiro256** generator with its state spread from the seed by splitmix64, and integers in a
// half-open range by the game's own rejection, with nothing of the standard library's
// distributions (each library maps onto a range in its own way). A referee throws a room's dice
// with it, and anyone who holds the room's seed replays the match with the rules core. It draws
// with Range as the platform's generator does, so the core's match play and computer players
// take either. Its owner keeps it by value; copies go on with the same numbers.
class ReplayRandom {
 public:
  using State = std::array<std::uint64_t, 4>;

  explicit ReplayRandom(std::uint64_t seed);
  // Goes on from a state kept earlier (a room's snapshot), which must not be all zeros.
  [[nodiscard]] static ReplayRandom FromState(const State& state);
  [[nodiscard]] const State& CurrentState() const { return state_; }

  [[nodiscard]] std::uint64_t Next();
  // An integer in [low, high), every value equally likely; `low` when the range is empty.
  [[nodiscard]] int Range(int low, int high);

 private:
  ReplayRandom() = default;
  State state_{};
};

}  // namespace homeward::rules
