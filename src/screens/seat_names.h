#pragma once

#include <string>
#include <string_view>

namespace homeward {

class PreferenceStore;

// The seat names as the main menu and the match screen show them: a name typed for the seat and
// kept in the store, else "Player" in the current language with the seat's number. A name that
// is empty or only spaces stands for that default, so that no seat ever shows without a name.
// They sit above both the text table and the store, which know nothing of each other.

// "Player" in the current language with the seat number; computed each time so that it follows
// the language, never stored.
[[nodiscard]] std::string DefaultPlayerName(int seat);
// Whether `name` holds nothing to show: empty, or spaces of any kind alone.
[[nodiscard]] bool IsBlankName(std::string_view name);
// The name every screen shows for the seat (plates, the winner window, the menu): the stored
// name unless it is blank, else the default name.
[[nodiscard]] std::string PlayerName(const PreferenceStore& prefs, int seat);
// The name the players gave the seat themselves, for the menu's name field: the stored name, or
// the empty text where none is stored or the stored one is blank (the field then shows the
// default name as its hint).
[[nodiscard]] std::string OwnPlayerName(const PreferenceStore& prefs, int seat);
// Keeps a typed name only when it differs from the default. A name set back to the default text
// is not written, so a name stored before stays in force; a blank name is stored as the empty
// text, and only where it clears a name of the players' own.
void StorePlayerNameUnlessDefault(PreferenceStore& prefs, int seat, std::string_view name);

}  // namespace homeward
