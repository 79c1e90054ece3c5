#include "persistence/settings_keys.h"

#include "core/core.h"
#include "platform/preference_store.h"
#include "rules/computer.h"

namespace homeward {

namespace {

std::string SeatKey(int seat, std::string_view what) {
  return "P" + std::to_string(seat + 1) + "_" + std::string(what);
}

}  // namespace

std::string PlayerTypeKey(int seat) {
  return SeatKey(seat, "Type");
}

std::string PlayerNameKey(int seat) {
  return SeatKey(seat, "Name");
}

int StoredLanguageIndex(const PreferenceStore& prefs) {
  const int index = prefs.GetInt(kLanguageKey);
  const bool inList = index >= 0 && index < static_cast<int>(Core::_languages.size());
  return inList ? index : 0;
}

std::string_view StoredLanguageName(const PreferenceStore& prefs) {
  return Core::_languages[StoredLanguageIndex(prefs)];
}

void StoreLanguageIndex(PreferenceStore& prefs, int index) {
  prefs.SetInt(kLanguageKey, index);
}

bool SwitchOnAtOpen(const PreferenceStore& prefs, std::string_view switchKey) {
  return !prefs.HasKey(switchKey) || prefs.GetInt(switchKey) != 0;
}

bool SwitchIsOn(const PreferenceStore& prefs, std::string_view switchKey) {
  return !prefs.HasKey(switchKey) || prefs.GetInt(switchKey) == 1;
}

bool ToggleSwitch(PreferenceStore& prefs, std::string_view switchKey) {
  const bool nowOn = !SwitchIsOn(prefs, switchKey);
  prefs.SetInt(switchKey, nowOn ? 1 : 0);
  return nowOn;
}

std::optional<bool> SwitchImageOn(const PreferenceStore& prefs, std::string_view switchKey) {
  if (!prefs.HasKey(switchKey)) return std::nullopt;
  return prefs.GetInt(switchKey) == 1;
}

bool GameStartSoundOn(const PreferenceStore& prefs) {
  return prefs.HasKey(kMusicKey) && prefs.GetInt(kMusicKey) == 1;
}

PlayerTypes MenuPlayerTypes(const PreferenceStore& prefs) {
  if (!prefs.HasKey(PlayerTypeKey(0))) return {Core::pc, Core::ai, Core::ai, Core::ai};
  return MatchPlayerTypes(prefs);
}

PlayerTypes MatchPlayerTypes(const PreferenceStore& prefs) {
  PlayerTypes types{};
  for (int seat = 0; seat < kSeatCount; ++seat) types[seat] = prefs.GetInt(PlayerTypeKey(seat));
  return types;
}

void StorePlayerType(PreferenceStore& prefs, int seat, int type) {
  prefs.SetInt(PlayerTypeKey(seat), type);
}

int StoredComputerLevel(const PreferenceStore& prefs) {
  const int level = prefs.GetInt(kComputerLevelKey);
  return level >= 0 && level < rules::kLevelCount ? level : 0;
}

void StoreComputerLevel(PreferenceStore& prefs, int level) {
  prefs.SetInt(kComputerLevelKey, level);
}

}  // namespace homeward
