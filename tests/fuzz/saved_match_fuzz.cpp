#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "persistence/saved_match_keys.h"
#include "persistence/saved_match_record.h"
#include "platform/store/memory_preference_store.h"

// The input is one line per record key, in key order, and then one for the quicker rules;
// "currentPlayer", "diceSave" and the rules' lines are read as integers, an empty or missing
// line leaves the key out.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  homeward::MemoryPreferenceStore prefs;
  std::string line;
  for (std::string_view key : homeward::kSavedMatchKeys) {
    if (!std::getline(in, line)) break;
    if (line.empty()) continue;
    if (key == homeward::kCurrentPlayerKey || key == homeward::kDiceSaveKey) {
      prefs.SetInt(key, static_cast<int>(std::strtol(line.c_str(), nullptr, 10)));
    } else {
      prefs.SetString(key, line);
    }
  }
  if (std::getline(in, line) && !line.empty()) {
    prefs.SetInt(homeward::kMatchVariantKey,
                 static_cast<int>(std::strtol(line.c_str(), nullptr, 10)));
  }
  if (homeward::CheckSavedMatch(prefs, 52, {2, 15, 28, 41})) return 0;
  // A record that passes must decode into values every reader can index with.
  for (int s = 0; s < 4; ++s) {
    int finished = homeward::LoadFinishedTokenCount(prefs, s);
    if (finished < 0 || finished > 3) __builtin_trap();
    for (int t = 0; t < 4; ++t) {
      int field = homeward::LoadCurrentStepIndex(prefs, s, t);
      int slot = homeward::LoadHomeIndex(prefs, s, t);
      if (field < -1 || field > 51 || slot < -1 || slot > 5) __builtin_trap();
      (void)homeward::LoadStepCount(prefs, s, t);
    }
  }
  // And it must resume as a board whose tables agree.
  std::string problem;
  std::optional<homeward::SavedMatch> match =
      homeward::ReadSavedMatch(prefs, 52, {2, 15, 28, 41}, problem);
  if (!match || !match->position.Problem().empty()) __builtin_trap();
  if (match->position.TokensPerSeat() != match->variant.TokensPerSeat()) __builtin_trap();
  for (int s = 0; s < 4; ++s) {
    if (match->position.FinishedCount(s) >= match->position.TokensPerSeat()) __builtin_trap();
  }
  return 0;
}
