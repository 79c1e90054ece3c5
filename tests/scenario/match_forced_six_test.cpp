#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match_session.h"

namespace homeward {
namespace {

using testing::MatchSession;
using testing::Roster;

// A lone computer seat whose four tokens have all finished: no throw can move anything, so it
// throws on and on by itself.
class LoneComputer : public ::testing::Test {
 protected:
  void SetUp() override {
    match.Open();
    for (int t = 0; t < 4; ++t) match.PutInHome(0, t, 5);
  }

  // The faces seat 0's dice has shown so far.
  std::vector<int> Faces() const {
    std::vector<int> faces;
    for (const auto& [time, sprite] : match.Sprites(match.Dice(0))) {
      if (sprite.rfind("dice_roll_", 0) != 0) faces.push_back(std::stoi(sprite.substr(5)));
    }
    return faces;
  }
  // Runs until the dice has shown `count` faces.
  void RunThrows(size_t count) {
    for (int checks = 0; Faces().size() < count; ++checks) {
      ASSERT_LT(checks, 6 * static_cast<int>(count)) << "the computer stopped throwing";
      match.Run(0.5);
    }
  }

  const Roster roster{Core::ai, Core::none, Core::none, Core::none};
  MatchSession match{&roster};
};

TEST_F(LoneComputer, TheCounterGrowsWithEveryOtherFaceAndForcesASixAtTheThreshold) {
  struct Throw {
    int threshold;
    int drawn;
    int face;
    int counterAfter;
  };
  const Throw throws[] = {
      {10, 1, 1, 1},
      {10, 5, 5, 2},
      {10, 6, 6, 0},  // a drawn six starts the count again
      {10, 2, 2, 1},
      {10, 3, 3, 2},
      {10, 4, 4, 3},
      {10, 1, 1, 4},
      {10, 2, 2, 5},
      {10, 3, 3, 6},
      {10, 4, 4, 7},
      {8, 5, 5, 8},
      {8, 1, 6, 0},  // the counter has reached the
                     // threshold: six whatever the
                     // dice says
      {7, 2, 2, 1},
  };
  for (const Throw& t : throws) {
    match.QueueThreshold(t.threshold);
    match.QueueDice(t.drawn);
  }
  for (size_t i = 0; i < std::size(throws); ++i) {
    RunThrows(i + 1);
    EXPECT_EQ(Faces().back(), throws[i].face) << "throw " << i;
    EXPECT_EQ(match.Dump()["numberOfRoundsWithoutSix"][0], throws[i].counterAfter) << "throw " << i;
  }
}

TEST_F(LoneComputer, NoSeatThrowsMoreThanTenTimesInARowWithoutASix) {
  constexpr int kThrows = 60;
  for (int i = 0; i < kThrows; ++i) match.QueueDice(1);
  RunThrows(kThrows);
  int run = 0;
  int sixes = 0;
  for (int face : Faces()) {
    if (face == 6) {
      EXPECT_GE(run, 7) << "a six is forced only once the drawn threshold is reached";
      ++sixes;
      run = 0;
    } else {
      ++run;
      EXPECT_LE(run, 10);
    }
  }
  EXPECT_GE(sixes, kThrows / 11);
}

}  // namespace
}  // namespace homeward
