#pragma once

#include <array>
#include <cstdint>

namespace homeward::net {

// A room's dice and computer choices: xoshiro256** with rejection sampling into a range, the
// same on every platform and compiler (no standard distribution, whose results the standard
// leaves to each library), so that anyone holding the room's seed replays its match. Its state
// is plain data: the room's snapshot keeps it, and a referee that takes the room over draws on
// from there.
class RoomRandom {
 public:
  using State = std::array<std::uint64_t, 4>;
  using Seed = std::array<std::uint8_t, 32>;

  // The state is the seed's four little-endian words; the one state that never moves (all
  // zero) is kept from ever being used.
  explicit RoomRandom(const Seed& seed) {
    for (int word = 0; word < 4; ++word) {
      std::uint64_t value = 0;
      for (int byte = 7; byte >= 0; --byte) value = value << 8 | seed[word * 8 + byte];
      state_[word] = value;
    }
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
  }
  [[nodiscard]] static RoomRandom FromState(const State& state) {
    RoomRandom random(Seed{});
    random.state_ = state;
    if ((state[0] | state[1] | state[2] | state[3]) == 0) random.state_[0] = 1;
    return random;
  }

  [[nodiscard]] const State& GetState() const { return state_; }

  std::uint64_t Next() {
    const std::uint64_t result = Rotate(state_[1] * 5, 7) * 9;
    const std::uint64_t shifted = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= shifted;
    state_[3] = Rotate(state_[3], 45);
    return result;
  }

  // A uniform integer in [low, high); high must be above low.
  int Range(int low, int high) {
    const auto span = static_cast<std::uint64_t>(high - low);
    // The largest multiple of span that fits: draws at or above it would favour small values.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw = Next();
    while (draw >= limit) draw = Next();
    return low + static_cast<int>(draw % span);
  }

 private:
  [[nodiscard]] static constexpr std::uint64_t Rotate(std::uint64_t value, int bits) {
    return value << bits | value >> (64 - bits);
  }

  State state_{};
};

}  // namespace homeward::net
