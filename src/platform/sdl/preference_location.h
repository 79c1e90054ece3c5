#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/preference_store.h"

namespace homeward {

// The player's settings and saved match: prefs.sqlite3 in the folder SDL gives the game for its
// user data. When no store can be kept there, the game still runs on a store in memory and says
// once that nothing will be kept.
[[nodiscard]] std::unique_ptr<PreferenceStore> OpenGamePreferences(
    const std::function<void(std::string_view)>& log);

}  // namespace homeward
