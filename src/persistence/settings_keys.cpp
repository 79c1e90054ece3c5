#include "persistence/settings_keys.h"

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
  if (!prefs.HasKey(key)) return std::nullopt;
  const int value = prefs.GetInt(key);
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<int> StoredSwitch(const PreferenceStore& prefs, std::string_view switchKey) {
  return StoredInRange(prefs, switchKey, 0, 1);
}

std::optional<int> StoredLanguage(const PreferenceStore& prefs) {
  return StoredInRange(prefs, kLanguageKey, 0, static_cast<int>(Core::_languages.size()) - 1);
}

std::optional<int> StoredPlayerType(const PreferenceStore& prefs, int seat) {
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
  return Core::_languages[StoredLanguageIndex(prefs)];
}

void StoreLanguageIndex(PreferenceStore& prefs, int index) {
  prefs.SetInt(kLanguageKey, index);
}

bool SwitchOnAtOpen(const PreferenceStore& prefs, std::string_view switchKey) {
  return StoredSwitch(prefs, switchKey).value_or(1) != 0;
}

bool SwitchIsOn(const PreferenceStore& prefs, std::string_view switchKey) {
  return StoredSwitch(prefs, switchKey).value_or(1) == 1;
}

bool ToggleSwitch(PreferenceStore& prefs, std::string_view switchKey) {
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
  return StoredSwitch(prefs, kMusicKey) == 1;
}

PlayerTypes MenuPlayerTypes(const PreferenceStore& prefs) {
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

int ChoiceCount(std::string_view choiceKey) {
  if (choiceKey == kComputerLevelKey) return rules::kLevelCount;
  if (choiceKey == kAutoMoveKey || choiceKey == kFastComputerKey || choiceKey == kOneTokenOutKey ||
      choiceKey == kTwoTokensKey) {
    return 2;
  }
  return 0;
}

int StoredChoice(const PreferenceStore& prefs, std::string_view choiceKey) {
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

rules::MatchVariant ChosenMatchVariant(const PreferenceStore& prefs) {
  return {OptionOn(prefs, kOneTokenOutKey), OptionOn(prefs, kTwoTokensKey)};
}

}  // namespace homeward
