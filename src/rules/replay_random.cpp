#include "rules/replay_random.h"

namespace homeward::rules {

namespace {

constexpr std::uint64_t RotateLeft(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

}  // namespace

std::uint64_t SplitMix64(std::uint64_t& state) {
  state += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// splitmix64 gives 0 for one state of its own only, so the four words are never all 0, the one
// state xoshiro256** cannot leave.
ReplayRandom::ReplayRandom(std::uint64_t seed) {
  for (std::uint64_t& word : state_) word = SplitMix64(seed);
}

ReplayRandom ReplayRandom::FromState(const State& state) {
  ReplayRandom random;
  random.state_ = state;
  return random;
}

std::uint64_t ReplayRandom::Next() {
  const std::uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 45);
  return result;
}

// Numbers below `biased` would make the low values of the range a little likelier than the
// others, so they are drawn again; the rest fall into whole rounds of the range.
int ReplayRandom::Range(int low, int high) {
  if (high <= low) return low;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
  const std::uint64_t biased = (0 - span) % span;  // 2^64 mod span
  std::uint64_t draw = Next();
  while (draw < biased) draw = Next();
  return static_cast<int>(low + static_cast<std::int64_t>(draw % span));
}

}  // namespace homeward::rules
