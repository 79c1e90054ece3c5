#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace homeward {

class PreferenceStore;

// The settings and the seat roster as the preference store keeps them. Each reader carries the
// meaning a missing key has for its screen, so that no screen spells a key or decides a default of
// its own. Only the values listed here are ever written; a stored integer outside them, or a value
// of the other kind (text where an integer belongs, an integer where text does), is damaged and
// reads as a missing key.

inline constexpr std::string_view kLanguageKey = "language";
inline constexpr std::string_view kMusicKey = "music";
inline constexpr std::string_view kSoundKey = "sound";
inline constexpr std::string_view kComputerLevelKey = "computerLevel";
inline constexpr std::string_view kAutoMoveKey = "autoMove";
inline constexpr std::string_view kFastComputerKey = "fastComputer";
inline constexpr std::string_view kThrowHintShownKey = "throwHintShown";
inline constexpr int kSeatCount = 4;

using PlayerTypes = std::array<int, kSeatCount>;

// "P1_Type" to "P4_Type" and "P1_Name" to "P4_Name" for seats 0 to 3.
[[nodiscard]] std::string PlayerTypeKey(int seat);
[[nodiscard]] std::string PlayerNameKey(int seat);

// Whether "language" holds an index into the language list.
[[nodiscard]] bool HasStoredLanguage(const PreferenceStore& prefs);
// The index into the language list; a missing key, or a value outside the list, is English.
[[nodiscard]] int StoredLanguageIndex(const PreferenceStore& prefs);
// The language list's name at the stored index, ready for the text table's init.
[[nodiscard]] std::string_view StoredLanguageName(const PreferenceStore& prefs);
void StoreLanguageIndex(PreferenceStore& prefs, int index);

// Music or sound ("music", "sound") as a screen finds it when it opens: on unless stored 0.
[[nodiscard]] bool SwitchOnAtOpen(const PreferenceStore& prefs, std::string_view switchKey);
// Whether the switch holds a state of its own, 0 or 1.
[[nodiscard]] bool HasStoredSwitch(const PreferenceStore& prefs, std::string_view switchKey);
// Whether a tap on the switch finds it on: missing or stored 1.
[[nodiscard]] bool SwitchIsOn(const PreferenceStore& prefs, std::string_view switchKey);
// Turns the switch over and stores the new state as 1 or 0; returns whether it is now on.
bool ToggleSwitch(PreferenceStore& prefs, std::string_view switchKey);
// Whether the switch shows its on image; nothing when the key is missing, so that the layout's own
// image stays.
[[nodiscard]] std::optional<bool> SwitchImageOn(const PreferenceStore& prefs,
                                                std::string_view switchKey);
// The game-start sound follows the music setting and stays off until music was switched once.
[[nodiscard]] bool GameStartSoundOn(const PreferenceStore& prefs);

// Seat kinds for the main menu: the stored four when "P1_Type" exists, else pc, ai, ai, ai.
[[nodiscard]] PlayerTypes MenuPlayerTypes(const PreferenceStore& prefs);
// Seat kinds for the match screen: each missing key is pc.
[[nodiscard]] PlayerTypes MatchPlayerTypes(const PreferenceStore& prefs);
void StorePlayerType(PreferenceStore& prefs, int seat, int type);

// The name kept for the seat, the empty text included; nothing when none is kept, or when what is
// kept is no name a player could have typed (an integer, a NUL, broken UTF-8), so that the seat
// shows its default name rather than an empty or garbled one.
[[nodiscard]] std::optional<std::string> StoredPlayerName(const PreferenceStore& prefs, int seat);

// The settings that the settings screen steps through one value a tap: the computer's strength
// and the switches for quicker matches. How many values the setting stored under the key takes
// (0 for a key that is none of them); each value from 0 up to that count less one.
[[nodiscard]] int ChoiceCount(std::string_view choiceKey);
// The stored value; a missing key, or a value the game never writes, is 0.
[[nodiscard]] int StoredChoice(const PreferenceStore& prefs, std::string_view choiceKey);
void StoreChoice(PreferenceStore& prefs, std::string_view choiceKey, int value);

// How strongly the computer seats play (0, 1 or 2); 0, the computer that picks any movable
// token, unless stored otherwise.
[[nodiscard]] int StoredComputerLevel(const PreferenceStore& prefs);
// A switch for quicker matches ("autoMove", "fastComputer"): on when stored 1, else off, so a
// store that never saw the switch plays the match as it always did.
[[nodiscard]] bool OptionOn(const PreferenceStore& prefs, std::string_view optionKey);

// Whether the first match's hint at the person's dice has done its work ("throwHintShown"): a
// store that never saw the key belongs to a device where nobody has thrown yet.
[[nodiscard]] bool ThrowHintShown(const PreferenceStore& prefs);
void StoreThrowHintShown(PreferenceStore& prefs);

}  // namespace homeward
