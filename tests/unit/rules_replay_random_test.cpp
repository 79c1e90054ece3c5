/*
 * Pins the numbers drawn from a seed, because a replayed match needs each draw to come out the
 * same. The checks climb in layers: the raw 64-bit generators, then a seeded generator whose draws
 * are mapped to half-open int ranges, then one taken up again from its saved state. A change to
 * the seeding, the mapping or the number of raw draws behind a range shifts the pinned values.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "rules/replay_random.h"

namespace homeward::rules {
namespace {

// The published first outputs of splitmix64 from 1234567, and of xoshiro256** from the state
// {1, 2, 3, 4}: the algorithms are the reference ones, not merely stable.
TEST(ReplayRandom, SplitMix64GivesTheReferenceNumbers) {
  std::uint64_t state = 1234567;
  for (const std::uint64_t expected :
       {6457827717110365317ULL, 3203168211198807973ULL, 9817491932198370423ULL,
        4593380528125082431ULL, 16408922859458223821ULL}) {
    EXPECT_EQ(SplitMix64(state), expected);
  }
}

TEST(ReplayRandom, Xoshiro256StarStarGivesTheReferenceNumbers) {
  ReplayRandom random = ReplayRandom::FromState({1, 2, 3, 4});
  // The first two follow by hand: from {1, 2, 3, 4} the second word gives 2 * 5 = 10, rotated left
  // by 7 that is 1280, and times 9 it is 11520. The step then turns that word into 2 ^ (3 ^ 1) =
  // 0, hence the second output 0.
  for (const std::uint64_t expected :
       {11520ULL, 0ULL, 1509978240ULL, 1215971899390074240ULL, 1216172134540287360ULL,
        607988272756665600ULL, 16172922978634559625ULL, 8476171486693032832ULL,
        10595114339597558777ULL, 2904607092377533576ULL}) {
    EXPECT_EQ(random.Next(), expected);
  }
}

// Pinned once: every build (g++ with libstdc++, clang with libc++, the browser's) must draw
// exactly these, so that a room's seed replays its match anywhere.
TEST(ReplayRandom, ASeedGivesTheSameFirstValuesEverywhere) {
  ReplayRandom raw(2026);
  for (const std::uint64_t expected : {10583478199052185109ULL, 5232962402658359512ULL,
                                       14988153452874227418ULL, 16485387573092771586ULL}) {
    EXPECT_EQ(raw.Next(), expected);
  }
  struct Pinned {
    std::uint64_t seed;
    int low;
    int high;
    std::vector<int> draws;
  };
  // The last case spans nearly all of int: its width, 2^32 - 1, does not fit in an int, so high -
  // low cannot be worked out in that type.
  for (const Pinned& pinned :
       {Pinned{2026, 1, 7, {6, 5, 1, 1, 1, 5, 3, 6}}, Pinned{1, 7, 11, {8, 9, 7, 10, 10, 9, 9, 8}},
        Pinned{3,
               INT_MIN,
               INT_MAX,
               {372521115, -2112519463, -368441268, 740356469, -1630083942, -923817726}}}) {
    ReplayRandom random(pinned.seed);
    for (size_t i = 0; i < pinned.draws.size(); ++i) {
      EXPECT_EQ(random.Range(pinned.low, pinned.high), pinned.draws[i])
          << "seed " << pinned.seed << " range [" << pinned.low << ", " << pinned.high << ") draw "
          << i;
    }
  }
}

TEST(ReplayRandom, RangesStayInsideAndReachEveryValue) {
  ReplayRandom random(9);
  std::set<int> faces;
  for (int i = 0; i < 600; ++i) {
    const int face = random.Range(1, 7);
    ASSERT_GE(face, 1);
    ASSERT_LT(face, 7);
    faces.insert(face);
  }
  EXPECT_EQ(faces.size(), 6U);
  EXPECT_EQ(random.Range(4, 4), 4) << "an empty range gives its low end";
  EXPECT_EQ(random.Range(5, 2), 5);
}

TEST(ReplayRandom, AKeptStateGoesOnWithTheSameNumbers) {
  ReplayRandom random(77);
  for (int i = 0; i < 5; ++i) (void)random.Range(1, 7);
  // Taken after five draws, so the state and not the seed has to decide what follows.
  ReplayRandom resumed = ReplayRandom::FromState(random.CurrentState());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(resumed.Range(1, 7), random.Range(1, 7)) << "draw " << i;
}

}  // namespace
}  // namespace homeward::rules
