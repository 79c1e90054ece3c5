#include "platform/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace homeward {
namespace {

// Numbers pinned once: every build (g++ with libstdc++, clang, the browser's libc++) must draw
// exactly these, so that a seeded match plays the same on all of them.
struct SeededDraws {
  std::uint64_t seed;
  int low;
  int high;
  std::array<int, 8> draws;
};

constexpr SeededDraws kPinned[] = {
    {1, 1, 7, {3, 1, 1, 1, 1, 4, 3, 4}},
    {42, 0, 2, {0, 0, 0, 0, 1, 0, 0, 0}},
    {7, -5, 5, {0, -5, 3, 1, -4, 3, 4, 3}},
    {2026,
     0,
     1000000007,
     {470412461, 754644783, 103205257, 518567675, 809830779, 288287858, 463356267, 197027768}},
    {3,
     -2147483647 - 1,
     2147483647,
     {-1686223521, 588917939, 839869217, 1124950166, 1972861908, -424570200, 1721096076,
      544293460}},
};

TEST(Random, ASeedDrawsTheSameNumbersWithEveryStandardLibrary) {
  for (const SeededDraws& pinned : kPinned) {
    Random random(pinned.seed);
    for (size_t i = 0; i < pinned.draws.size(); ++i) {
      EXPECT_EQ(random.Range(pinned.low, pinned.high), pinned.draws[i])
          << "seed " << pinned.seed << " range [" << pinned.low << ", " << pinned.high << ") draw "
          << i;
    }
  }
}

TEST(Random, EveryDiceValueComesUpAboutEquallyOften) {
  Random random(5);
  std::array<int, 6> seen{};
  constexpr int kThrows = 60000;
  for (int i = 0; i < kThrows; ++i) {
    const int value = random.Range(1, 7);
    ASSERT_GE(value, 1);
    ASSERT_LT(value, 7);
    ++seen[static_cast<size_t>(value - 1)];
  }
  for (int count : seen) {
    EXPECT_NEAR(count, kThrows / 6, kThrows / 60);
  }
}

}  // namespace
}  // namespace homeward
