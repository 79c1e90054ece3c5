#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace homeward {

// In a soak's fixed roster: a seat nobody plays, and a person's seat played by the soak's bot.
inline constexpr int kSoakEmptySeat = -1;
inline constexpr int kSoakPersonSeat = -2;

struct SoakOptions {
  std::filesystem::path assets;
  long long matches = 100;
  std::uint64_t seed = 1;
  double frameTime = 1.0 / 20.0;
  // A match that has not ended after this many throws counts as one that did not end.
  long long throwLimit = 20000;
  // A fixed roster instead of random ones: each seat a computer at its level (0 to 2), empty
  // (kSoakEmptySeat) or a person's (kSoakPersonSeat).
  std::optional<std::array<int, 4>> levels;
  // How long the bot takes over each of a person's taps, in seconds: 0 taps in the frame the
  // dice or the tokens become tappable.
  double personDelay = 0.0;
  // The match is closed and resumed from the store at every this many hand-overs; 0 never.
  long long resumeEvery = 10;
  // Settings stored before every match (the quicker switches and rules, say): key and value.
  std::vector<std::pair<std::string, int>> settings;
};

// Plays whole matches headless with random rosters of two to four seats (at least one person,
// whose taps a bot makes at random among what the game offers), or with a fixed roster of
// computer seats at chosen levels and people's seats, saving and resuming the match through the
// store at every tenth hand-over (or as often as asked), and checks the board and the stack
// counters whenever the match has settled. Returns the summary as JSON, with the wins of each
// seat and how long each match took in the time a player lives through (the fast computer's
// quicker clock counts as the real time it takes).
[[nodiscard]] nlohmann::json RunSoak(const SoakOptions& options);

}  // namespace homeward
