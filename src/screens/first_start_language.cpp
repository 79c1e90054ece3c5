/*
 * Looks up the device language's name in the language list and stores the index it settles on.
 */
#include "screens/first_start_language.h"

#include <string_view>

#include "core/core.h"
#include "localization/localization_manager.h"
#include "persistence/settings_keys.h"
#include "platform/services.h"

namespace homeward {

int ChooseFirstStartLanguage() {
  const std::string_view deviceLanguage =
      SystemLanguageName(LocalizationManager::GetApplicationSystemLanguage());
  int index = 0;
  // Starts at 1 because index 0 is already the answer when nothing matches.
  for (int i = 1; i < static_cast<int>(Core::_languages.size()); ++i) {
    if (Core::_languages[i] == deviceLanguage) index = i;
  }
  StoreLanguageIndex(CurrentServices().prefs, index);
  return index;
}

}  // namespace homeward
