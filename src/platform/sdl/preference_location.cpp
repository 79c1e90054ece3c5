#include "platform/sdl/preference_location.h"

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/memory_preference_store.h"
#include "platform/sdl/store_host.h"
#include "platform/sqlite_preference_store.h"

namespace homeward {

namespace {

constexpr std::string_view kNotKept = "; settings will not be kept after the game closes";

}  // namespace

std::unique_ptr<PreferenceStore> OpenGamePreferences(
    const std::function<void(std::string_view)>& log) {
  if (std::optional<std::string> refused = HostRefusesStore()) {
    log("preferences: " + *refused + std::string(kNotKept));
    return std::make_unique<MemoryPreferenceStore>();
  }
  char* folder = SDL_GetPrefPath("Homeward", "Homeward");
  if (folder == nullptr) {
    log(std::string("preferences: no folder for user data (") + SDL_GetError() + ")" +
        std::string(kNotKept));
    return std::make_unique<MemoryPreferenceStore>();
  }
  const std::filesystem::path file = std::filesystem::path(folder) / "prefs.sqlite3";
  SDL_free(folder);

  // While opening, the store's lines are held back: when it fails, its last line becomes the one
  // that says what is lost. Afterwards the store logs straight through.
  struct OpeningLog {
    std::function<void(std::string_view)> log;
    std::vector<std::string> held;
    bool holding = true;
  };
  auto opening = std::make_shared<OpeningLog>(OpeningLog{log, {}, true});
  std::unique_ptr<SqlitePreferenceStore> store =
      SqlitePreferenceStore::Open(file, [opening](std::string_view line) {
        if (opening->holding) {
          opening->held.emplace_back(line);
        } else {
          opening->log(line);
        }
      });
  opening->holding = false;
  std::vector<std::string>& held = opening->held;
  if (store) {
    for (const std::string& line : held) log(line);
    return KeptByHost(std::move(store));
  }
  if (held.empty()) held.push_back("preferences: cannot keep preferences in " + file.string());
  for (size_t i = 0; i + 1 < held.size(); ++i) log(held[i]);
  log(held.back() + std::string(kNotKept));
  return std::make_unique<MemoryPreferenceStore>();
}

}  // namespace homeward
