/*
 * Settles which name a seat shows, from the store and the text table. PlayerName asks
 * OwnPlayerName, which takes a blank stored name for none, and falls back to DefaultPlayerName.
 * Storing uses the same blank test, so reading and writing agree on what counts as a name.
 */
#include "screens/seat_names.h"

#include <utility>

#include "localization/localization_manager.h"
#include "persistence/settings_keys.h"
#include "platform/store/preference_store.h"
#include "platform/utf8.h"

namespace homeward {

namespace {

// The spaces a phone's keyboard or a paste can put into a name, the invisible ones included.
bool IsSpace(char32_t c) {
  return c == U' ' || (c >= U'\t' && c <= U'\r') || c == U'\u00A0' || c == U'\u1680' ||
         (c >= U'\u2000' && c <= U'\u200D') || c == U'\u2028' || c == U'\u2029' || c == U'\u202F' ||
         c == U'\u205F' || c == U'\u2060' || c == U'\u3000' || c == U'\uFEFF';
}

}  // namespace

std::string DefaultPlayerName(int seat) {
  return LocalizationManager::i().GetText("Player") + " " + std::to_string(seat + 1);
}

bool IsBlankName(std::string_view name) {
  // NextCodePoint moves `at` on, so the loop has no step of its own; an empty name never enters it
  // and counts as blank.
  for (size_t at = 0; at < name.size();) {
    if (!IsSpace(NextCodePoint(name, at))) return false;
  }
  return true;
}

std::string PlayerName(const PreferenceStore& prefs, int seat) {
  std::string own = OwnPlayerName(prefs, seat);
  return own.empty() ? DefaultPlayerName(seat) : own;
}

std::string OwnPlayerName(const PreferenceStore& prefs, int seat) {
  std::optional<std::string> stored = StoredPlayerName(prefs, seat);
  // This is what makes the empty text written for a cleared name read back as no name.
  if (!stored || IsBlankName(*stored)) return {};
  return std::move(*stored);
}

void StorePlayerNameUnlessDefault(PreferenceStore& prefs, int seat, std::string_view name) {
  if (IsBlankName(name)) {
    if (!OwnPlayerName(prefs, seat).empty()) prefs.SetString(PlayerNameKey(seat), "");
    return;
  }
  // The comparison is with the default in the current language only: where that is "Player 1" for
  // seat 0, the default text of another language is stored like any typed name.
  if (name != DefaultPlayerName(seat)) prefs.SetString(PlayerNameKey(seat), name);
}

}  // namespace homeward
