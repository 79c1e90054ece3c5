#include "screens/seat_names.h"

#include <utility>

#include "localization/localization_manager.h"
#include "persistence/settings_keys.h"
#include "platform/store/preference_store.h"

namespace homeward {

std::string DefaultPlayerName(int seat) {
  return LocalizationManager::i().GetText("Player") + " " + std::to_string(seat + 1);
}

std::string PlayerName(const PreferenceStore& prefs, int seat) {
  std::optional<std::string> stored = StoredPlayerName(prefs, seat);
  return stored ? std::move(*stored) : DefaultPlayerName(seat);
}

void StorePlayerNameUnlessDefault(PreferenceStore& prefs, int seat, std::string_view name) {
  if (name != DefaultPlayerName(seat)) prefs.SetString(PlayerNameKey(seat), name);
}

}  // namespace homeward
