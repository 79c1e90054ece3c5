#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_session.h"
#include "screens/game_behaviours.h"

namespace homeward::testing {

// A headless session on the shipped content with every game behaviour registered and the
// trace kept in memory.
inline std::unique_ptr<HeadlessSession> MakeSession(double frameTime = 1.0 / 60.0,
                                                    std::uint64_t seed = 1) {
  HeadlessOptions options;
  options.assets = HOMEWARD_ASSETS;
  options.keepTrace = true;
  options.frameTime = frameTime;
  options.seed = seed;
  options.registerBehaviours = RegisterGameBehaviours;
  return std::make_unique<HeadlessSession>(std::move(options));
}

// A content folder with the shipped sprites, sounds, animations and texts but the engine
// tests' own screen table and smoke screen, made once per test run.
std::filesystem::path SmokeAssets();

// A headless session on the smoke screen, with its behaviour registered beside the game's.
std::unique_ptr<HeadlessSession> MakeSmokeSession(double frameTime = 1.0 / 60.0);

// The trace lines of one kind, optionally only those about one object.
inline std::vector<nlohmann::json> LinesOf(const HeadlessSession& session, std::string_view kind,
                                           std::string_view object = {}) {
  std::vector<nlohmann::json> found;
  for (const nlohmann::json& line : const_cast<HeadlessSession&>(session).Trace().Lines()) {
    if (!line.contains("kind") || line["kind"] != kind) continue;
    if (!object.empty() && (!line.contains("object") || line["object"] != object)) continue;
    found.push_back(line);
  }
  return found;
}

}  // namespace homeward::testing
