#pragma once

#include <string>
#include <string_view>

namespace homeward {

class PreferenceStore;

// The seat names as the main menu and the overlay show them: a name typed for the seat and
// kept in the store, else "Player" in the current language with the seat's number. They sit
// above both the text table and the store, which know nothing of each other.

// "Player" in the current language with the seat number; computed each time so that it follows
// the language, never stored.
[[nodiscard]] std::string DefaultPlayerName(int seat);
// The stored name when there is one (the empty text included), else the default name.
[[nodiscard]] std::string PlayerName(const PreferenceStore& prefs, int seat);
// Keeps a typed name only when it differs from the default. A name set back to the default is
// not written, so a name stored before stays in force.
void StorePlayerNameUnlessDefault(PreferenceStore& prefs, int seat, std::string_view name);

}  // namespace homeward
