#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

namespace homeward {

struct SoakOptions {
  std::filesystem::path assets;
  long long matches = 100;
  std::uint64_t seed = 1;
  double frameTime = 1.0 / 20.0;
  // A match that has not ended after this many throws counts as one that did not end.
  long long throwLimit = 20000;
  // Computer seats only, each at its level (0 to 2; -1 leaves the seat empty), instead of
  // random rosters with a person's seat.
  std::optional<std::array<int, 4>> levels;
};

// Plays whole matches headless with random rosters of two to four seats (at least one person,
// whose taps a bot makes at random among what the game offers), or with a fixed roster of
// computer seats at chosen levels, saving and resuming the match through the store at every
// tenth hand-over, and checks the board and the stack counters whenever the match has settled.
// Returns the summary as JSON, with the wins of each seat.
[[nodiscard]] nlohmann::json RunSoak(const SoakOptions& options);

}  // namespace homeward
