#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/store/preference_store.h"

namespace homeward {

// What a run of the game is told when its settings will not outlast it.
inline constexpr std::string_view kNotKeptAfterClosing =
    "; settings will not be kept after the game closes";

// The store kept in `file` (see SqlitePreferenceStore::Open, which is given `claim`), or, when
// none can be kept there, a store in memory whose notice says why. While opening, the lines of the
// file store are held back: when it fails, its last line becomes the one that says what is lost.
[[nodiscard]] std::unique_ptr<PreferenceStore> OpenPreferenceFile(
    const std::filesystem::path& file, const std::function<void(std::string_view)>& log,
    std::function<bool()> claim = {});

// For the end of a run: tries once more to save what has not landed, and makes a store file that
// went while the game ran again. False when the store still holds changes it could not save,
// which its own log line then names as lost; a run that ends so does not end as a success.
[[nodiscard]] bool SavedEverything(PreferenceStore& store);

}  // namespace homeward
