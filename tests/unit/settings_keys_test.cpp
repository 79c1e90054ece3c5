#include "persistence/settings_keys.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "core/core.h"
#include "localization/localization_manager.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "platform/store/memory_preference_store.h"
#include "platform/system_language.h"
#include "screens/seat_names.h"

namespace homeward {
namespace {

struct TestRun {
  Resources resources{HOMEWARD_ASSETS};
  MemoryPreferenceStore prefs;
  Random random;
  FixedSystemLanguage language;
  Services services{resources, prefs, random, language, [](std::string_view) {}};
  ServicesScope scope{services};
};

TEST(SettingsKeys, SeatKeysNameTheSeatFromOne) {
  const char* typeKeys[] = {"P1_Type", "P2_Type", "P3_Type", "P4_Type"};
  const char* nameKeys[] = {"P1_Name", "P2_Name", "P3_Name", "P4_Name"};
  for (int seat = 0; seat < kSeatCount; ++seat) {
    EXPECT_EQ(PlayerTypeKey(seat), typeKeys[seat]);
    EXPECT_EQ(PlayerNameKey(seat), nameKeys[seat]);
  }
}

TEST(SettingsKeys, LanguageOutsideTheListReadsAsEnglish) {
  struct Case {
    std::optional<int> stored;
    int index;
    std::string_view name;
  };
  // Outside the list the key counts as missing, so the main menu chooses afresh.
  const Case cases[] = {
      {std::nullopt, 0, "English"},
      {0, 0, "English"},
      {1, 1, "German"},
      {5, 5, "Portuguese"},
      {6, 6, "Russian"},
      {7, 0, "English"},
      {9, 0, "English"},
      {-1, 0, "English"},
  };
  for (const Case& c : cases) {
    MemoryPreferenceStore prefs;
    if (c.stored) prefs.SetInt(kLanguageKey, *c.stored);
    EXPECT_EQ(StoredLanguageIndex(prefs), c.index) << c.stored.value_or(-99);
    EXPECT_EQ(StoredLanguageName(prefs), c.name) << c.stored.value_or(-99);
    EXPECT_EQ(HasStoredLanguage(prefs), c.stored && *c.stored == c.index) << c.stored.value_or(-99);
  }
}

// One row per stored state of a switch; missing and 0/1 are what the game writes, the others
// what only a foreign write could leave: damaged values, read as a missing key.
struct SwitchCase {
  std::optional<int> stored;
  bool onAtOpen;
  bool isOn;
  std::optional<bool> imageOn;
  bool gameStartSound;
};
const SwitchCase kSwitchCases[] = {
    {std::nullopt, true, true, std::nullopt, false},
    {0, false, false, false, false},
    {1, true, true, true, true},
    {2, true, true, std::nullopt, false},
    {-1, true, true, std::nullopt, false},
    {INT_MAX, true, true, std::nullopt, false},
};

TEST(SettingsKeys, SwitchReadersGiveEachMissingKeyItsMeaning) {
  for (std::string_view key : {kMusicKey, kSoundKey}) {
    for (const SwitchCase& c : kSwitchCases) {
      MemoryPreferenceStore prefs;
      if (c.stored) prefs.SetInt(key, *c.stored);
      const std::string row = std::string(key) + "=" + std::to_string(c.stored.value_or(-99));
      EXPECT_EQ(SwitchOnAtOpen(prefs, key), c.onAtOpen) << row;
      EXPECT_EQ(SwitchIsOn(prefs, key), c.isOn) << row;
      EXPECT_EQ(SwitchImageOn(prefs, key), c.imageOn) << row;
      EXPECT_EQ(GameStartSoundOn(prefs), key == kMusicKey && c.gameStartSound) << row;
    }
  }
}

TEST(SettingsKeys, TheQuickerRulesAreOffUnlessStoredOn) {
  struct Case {
    std::optional<int> oneTokenOut;
    std::optional<int> twoTokens;
    rules::MatchVariant chosen;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, {false, false}},
      {1, std::nullopt, {true, false}},
      {std::nullopt, 1, {false, true}},
      {1, 1, {true, true}},
      {0, 0, {false, false}},
      {7, -1, {false, false}},
  };
  for (const Case& c : cases) {
    MemoryPreferenceStore prefs;
    if (c.oneTokenOut) prefs.SetInt(kOneTokenOutKey, *c.oneTokenOut);
    if (c.twoTokens) prefs.SetInt(kTwoTokensKey, *c.twoTokens);
    EXPECT_EQ(ChosenMatchVariant(prefs), c.chosen)
        << c.oneTokenOut.value_or(-9) << " " << c.twoTokens.value_or(-9);
  }
  EXPECT_EQ(ChoiceCount(kOneTokenOutKey), 2);
  EXPECT_EQ(ChoiceCount(kTwoTokensKey), 2);
}

TEST(SettingsKeys, ToggleWritesOnlyZeroOrOne) {
  for (const SwitchCase& c : kSwitchCases) {
    MemoryPreferenceStore prefs;
    if (c.stored) prefs.SetInt(kMusicKey, *c.stored);
    EXPECT_EQ(ToggleSwitch(prefs, kMusicKey), !c.isOn) << c.stored.value_or(-99);
    EXPECT_EQ(prefs.GetInt(kMusicKey), c.isOn ? 0 : 1) << c.stored.value_or(-99);
  }
}

TEST(SettingsKeys, MenuTestsOnlyTheFirstSeatKind) {
  struct Case {
    std::optional<int> stored[kSeatCount];
    PlayerTypes menu;
    PlayerTypes match;
  };
  const Case cases[] = {
      {{}, {Core::pc, Core::ai, Core::ai, Core::ai}, {Core::pc, Core::pc, Core::pc, Core::pc}},
      {{std::nullopt, Core::none, Core::pc, Core::pc},
       {Core::pc, Core::ai, Core::ai, Core::ai},
       {Core::pc, Core::none, Core::pc, Core::pc}},
      {{Core::ai, Core::ai, std::nullopt, Core::none},
       {Core::ai, Core::ai, Core::pc, Core::none},
       {Core::ai, Core::ai, Core::pc, Core::none}},
      {{Core::none},
       {Core::none, Core::pc, Core::pc, Core::pc},
       {Core::none, Core::pc, Core::pc, Core::pc}},
      // Kinds the game never writes are damaged and read as missing keys: a damaged first seat
      // gives the menu's fresh roster.
      {{3, Core::ai, -1, 1215752191},
       {Core::pc, Core::ai, Core::ai, Core::ai},
       {Core::pc, Core::ai, Core::pc, Core::pc}},
      {{Core::ai, 7},
       {Core::ai, Core::pc, Core::pc, Core::pc},
       {Core::ai, Core::pc, Core::pc, Core::pc}},
  };
  for (const Case& c : cases) {
    MemoryPreferenceStore prefs;
    for (int seat = 0; seat < kSeatCount; ++seat) {
      if (c.stored[seat]) StorePlayerType(prefs, seat, *c.stored[seat]);
    }
    EXPECT_EQ(MenuPlayerTypes(prefs), c.menu);
    EXPECT_EQ(MatchPlayerTypes(prefs), c.match);
  }
}

TEST(SettingsKeys, DefaultNameFollowsTheLanguage) {
  TestRun run;
  struct Case {
    std::string_view language;
    int seat;
    std::string_view name;
  };
  const Case cases[] = {
      {"English", 0, "Player 1"},    {"English", 3, "Player 4"}, {"German", 2, "Spieler 3"},
      {"Italian", 1, "Giocatore 2"}, {"Russian", 1, "Игрок 2"},  {"Chinese", 0, "Player 1"},
  };
  for (const Case& c : cases) {
    LocalizationManager::i().init(c.language);
    EXPECT_EQ(DefaultPlayerName(c.seat), c.name);
    EXPECT_EQ(PlayerName(run.prefs, c.seat), c.name);
  }
  EXPECT_TRUE(run.prefs.All().empty());
}

TEST(SettingsKeys, CustomNameOutlivesALanguageChange) {
  TestRun run;
  LocalizationManager::i().init("English");
  StorePlayerNameUnlessDefault(run.prefs, 0, "Anna");
  StorePlayerNameUnlessDefault(run.prefs, 1, "Player 2");
  LocalizationManager::i().init("French");
  EXPECT_EQ(PlayerName(run.prefs, 0), "Anna");
  EXPECT_EQ(PlayerName(run.prefs, 1), "Joueur 2");
  EXPECT_FALSE(run.prefs.HasKey("P2_Name"));
}

TEST(SettingsKeys, NameBackToDefaultKeepsTheEarlierName) {
  TestRun run;
  LocalizationManager::i().init("English");
  StorePlayerNameUnlessDefault(run.prefs, 2, "Grandpa");
  StorePlayerNameUnlessDefault(run.prefs, 2, "Player 3");
  EXPECT_EQ(PlayerName(run.prefs, 2), "Grandpa");
}

TEST(SettingsKeys, EmptiedNameIsStoredAndShownEmpty) {
  TestRun run;
  LocalizationManager::i().init("English");
  StorePlayerNameUnlessDefault(run.prefs, 3, "");
  EXPECT_TRUE(run.prefs.HasKey("P4_Name"));
  EXPECT_EQ(PlayerName(run.prefs, 3), "");
}

TEST(SettingsKeys, DefaultOfAnotherLanguageCountsAsCustom) {
  TestRun run;
  LocalizationManager::i().init("German");
  StorePlayerNameUnlessDefault(run.prefs, 0, "Player 1");
  StorePlayerNameUnlessDefault(run.prefs, 1, "Spieler 2");
  EXPECT_EQ(run.prefs.GetString("P1_Name"), "Player 1");
  EXPECT_FALSE(run.prefs.HasKey("P2_Name"));
}

}  // namespace
}  // namespace homeward
