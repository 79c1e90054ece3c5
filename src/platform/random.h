#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <utility>

namespace homeward {

// Random integers in half-open ranges [low, high). Seeded, so a run can be repeated; a test or
// script may queue the values that the next draws from one range return, and the seeded
// generator answers once that range's queue is empty.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : engine_(seed) {}

  [[nodiscard]] int Range(int low, int high);
  void Queue(int low, int high, int value) { queued_[{low, high}].push_back(value); }
  void Reseed(std::uint64_t seed) { engine_.seed(seed); }
  [[nodiscard]] bool HasQueued(int low, int high) const;

 private:
  std::mt19937_64 engine_;
  std::map<std::pair<int, int>, std::deque<int>> queued_;
};

}  // namespace homeward
