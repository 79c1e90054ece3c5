#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdl/instance_lock.h"
#include "platform/store/deferred_preference_store.h"
#include "platform/store/preference_store.h"

namespace homeward {

// The player's settings and saved match for this run, and the lock that keeps every other copy
// of the game off them. Owned by the game; the store shares the lock, which it takes again when
// it makes a deleted data folder again.
struct GamePreferences {
  std::shared_ptr<InstanceLock> lock;
  std::unique_ptr<PreferenceStore> store;
  // The store itself, while it still answers from the copy of the last run's entries, for the
  // game to open once its first frame is shown; nothing when the store opened at once.
  DeferredPreferenceStore* deferred = nullptr;
};

// prefs.sqlite3 in the user's data folder, held by this copy of the game alone. When the copy of
// its entries that the last run left is of the file as it is now (or there is no file yet), the
// store answers from that copy until `deferred` opens it; else it opens at once. When no store
// can be kept there, the game still runs on a store in memory whose notice says why, and says
// once that nothing will be kept. Throws AlreadyRunning when another copy holds the folder.
[[nodiscard]] GamePreferences OpenGamePreferences(const std::function<void(std::string_view)>& log);

// The folder for the user's data, not yet made. Nothing, with the reason in `problem`, when the
// environment names no home to keep it in.
[[nodiscard]] std::optional<std::filesystem::path> UserDataFolder(std::string& problem);

}  // namespace homeward
