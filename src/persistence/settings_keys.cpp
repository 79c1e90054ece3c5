/*
 * Turns the raw entries of a preference store into settings with defaults, and writes them back.
 * Integer reads go through StoredInRange, which drops values outside a key's range, and the public
 * readers then put in the default their screen needs; names are filtered as text instead. Nothing
 * is cached here, so a stored change shows on the next read. The writers store what they are given
 * without a range check, so a value out of range is lost only when it is read back.
 */
#include "persistence/settings_keys.h"

#include <optional>
#include <string>

#include "core/core.h"
#include "platform/store/preference_store.h"
#include "rules/computer.h"

namespace homeward {

namespace {

std::string SeatKey(int seat, std::string_view what) {
  return "P" + std::to_string(seat + 1) + "_" + std::string(what);
}

// The stored value when it is one the game writes under that key. Anything else is damaged and
// reads as a missing key does, so each reader falls back on its own meaning of missing.
std::optional<int> StoredInRange(const PreferenceStore& prefs, std::string_view key, int low,
                                 int high) {
  const std::optional<int> value = FindInt(prefs, key);
  // Both bounds are inclusive, and a high below low makes every value count as missing, which
  // StoredChoice relies on.
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

// Well-formed UTF-8 without a NUL: no stray or missing continuation byte, no overlong form, no
// surrogate, nothing beyond U+10FFFF.
bool IsNameText(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead == 0) return false;
    size_t length = 1;
    // These bounds hold for the second byte alone, since overlong forms, surrogates and values
    // past the end can be told apart there.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // E0 80 80 would spell U+0000 in three bytes, so the second byte starts at A0.
      if (lead == 0xE0) low = 0xA0;
      // ED A0 80 would be U+D800, the first surrogate.
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      // A second byte below 90 would encode a value under U+10000, which fits in three bytes.
      if (lead == 0xF0) low = 0x90;
      // F4 90 80 80 would be U+110000, one past the last code point.
      if (lead == 0xF4) high = 0x8F;
    } else if (lead >= 0x80) {
      // Left here are stray continuation bytes (80 to BF), C0 and C1, which only start overlong
      // forms, and F5 upwards.
      return false;
    }
    // Rejects a sequence cut off by the end of the text before the loop below indexes into it.
    if (text.size() - at < length) return false;
    for (size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return false;
    }
    at += length;
  }
  return true;
}

std::optional<int> StoredSwitch(const PreferenceStore& prefs, std::string_view switchKey) {
  return StoredInRange(prefs, switchKey, 0, 1);
}

std::optional<int> StoredLanguage(const PreferenceStore& prefs) {
  return StoredInRange(prefs, kLanguageKey, 0, static_cast<int>(Core::_languages.size()) - 1);
}

std::optional<int> StoredPlayerType(const PreferenceStore& prefs, int seat) {
  // Works as a range check only while pc is the lowest and none the highest number among the seat
  // types.
  return StoredInRange(prefs, PlayerTypeKey(seat), Core::pc, Core::none);
}

}  // namespace

std::string PlayerTypeKey(int seat) {
  return SeatKey(seat, "Type");
}

std::string PlayerNameKey(int seat) {
  return SeatKey(seat, "Name");
}

bool HasStoredLanguage(const PreferenceStore& prefs) {
  return StoredLanguage(prefs).has_value();
}

int StoredLanguageIndex(const PreferenceStore& prefs) {
  return StoredLanguage(prefs).value_or(0);
}

std::string_view StoredLanguageName(const PreferenceStore& prefs) {
  // Needs no bounds check of its own: the index is either inside the list or 0, so the list must
  // not be empty.
  return Core::_languages[StoredLanguageIndex(prefs)];
}

void StoreLanguageIndex(PreferenceStore& prefs, int index) {
  prefs.SetInt(kLanguageKey, index);
}

bool SwitchOnAtOpen(const PreferenceStore& prefs, std::string_view switchKey) {
  return StoredSwitch(prefs, switchKey).value_or(1) != 0;
}

bool HasStoredSwitch(const PreferenceStore& prefs, std::string_view switchKey) {
  return StoredSwitch(prefs, switchKey).has_value();
}

bool SwitchIsOn(const PreferenceStore& prefs, std::string_view switchKey) {
  return StoredSwitch(prefs, switchKey).value_or(1) == 1;
}

bool ToggleSwitch(PreferenceStore& prefs, std::string_view switchKey) {
  // A missing switch counts as on, so the first toggle stores 0 and returns false.
  const bool nowOn = !SwitchIsOn(prefs, switchKey);
  prefs.SetInt(switchKey, nowOn ? 1 : 0);
  return nowOn;
}

std::optional<bool> SwitchImageOn(const PreferenceStore& prefs, std::string_view switchKey) {
  const std::optional<int> stored = StoredSwitch(prefs, switchKey);
  if (!stored) return std::nullopt;
  return *stored == 1;
}

bool GameStartSoundOn(const PreferenceStore& prefs) {
  // An empty optional never equals 1, so a missing key is off here, while SwitchIsOn takes it as
  // on.
  return StoredSwitch(prefs, kMusicKey) == 1;
}

PlayerTypes MenuPlayerTypes(const PreferenceStore& prefs) {
  // Seat 0 alone decides: if its type is missing or damaged, types stored for the other seats are
  // ignored too.
  if (!StoredPlayerType(prefs, 0)) return {Core::pc, Core::ai, Core::ai, Core::ai};
  return MatchPlayerTypes(prefs);
}

PlayerTypes MatchPlayerTypes(const PreferenceStore& prefs) {
  PlayerTypes types{};
  for (int seat = 0; seat < kSeatCount; ++seat) {
    types[seat] = StoredPlayerType(prefs, seat).value_or(Core::pc);
  }
  return types;
}

void StorePlayerType(PreferenceStore& prefs, int seat, int type) {
  prefs.SetInt(PlayerTypeKey(seat), type);
}

std::optional<std::string> StoredPlayerName(const PreferenceStore& prefs, int seat) {
  std::optional<std::string> name = FindString(prefs, PlayerNameKey(seat));
  if (name && !IsNameText(*name)) return std::nullopt;
  return name;
}

int ChoiceCount(std::string_view choiceKey) {
  if (choiceKey == kComputerLevelKey) return rules::kLevelCount;
  if (choiceKey == kAutoMoveKey || choiceKey == kFastComputerKey) return 2;
  return 0;
}

int StoredChoice(const PreferenceStore& prefs, std::string_view choiceKey) {
  // With two choices the range is 0 to 1. An unknown key has a count of 0 and so the range 0 to
  // -1, which nothing fits, and the result is 0.
  return StoredInRange(prefs, choiceKey, 0, ChoiceCount(choiceKey) - 1).value_or(0);
}

void StoreChoice(PreferenceStore& prefs, std::string_view choiceKey, int value) {
  prefs.SetInt(choiceKey, value);
}

int StoredComputerLevel(const PreferenceStore& prefs) {
  return StoredChoice(prefs, kComputerLevelKey);
}

bool OptionOn(const PreferenceStore& prefs, std::string_view optionKey) {
  return StoredChoice(prefs, optionKey) == 1;
}

bool ThrowHintShown(const PreferenceStore& prefs) {
  return StoredInRange(prefs, kThrowHintShownKey, 1, 1).has_value();
}

void StoreThrowHintShown(PreferenceStore& prefs) {
  prefs.SetInt(kThrowHintShownKey, 1);
}

}  // namespace homeward
