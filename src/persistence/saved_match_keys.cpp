/*
 * Tests for a saved match by the dice key alone, and deletes by walking the shared key list, so
 * keys added there go too.
 */
#include "persistence/saved_match_keys.h"

#include "platform/store/preference_store.h"

namespace homeward {

bool HasSavedMatch(const PreferenceStore& prefs) {
  return FindInt(prefs, kDiceSaveKey).has_value();
}

void DeleteGameSaveKeys(PreferenceStore& prefs) {
  PreferenceWriteGroup group(prefs);
  for (std::string_view key : kSavedMatchKeys) {
    if (key != kFinishedTokensKey) prefs.DeleteKey(key);
  }
}

}  // namespace homeward
