/*
 * Runs the readers and writers of the game's settings against a store in memory, covering
 * switches, language, seat kinds, seat names and the throw hint. Tables of cases seed a store with
 * a raw value, or leave the key out, and then compare several readers on that one state. An empty
 * optional in a table means the key is not written, which is a different state from a stored 0.
 * Tests about default names build a TestRun first and then call init on the LocalizationManager,
 * since a default name follows the language set last.
 */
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

// Members are built in the order written and destroyed in reverse. The four objects handed to
// services must therefore stay declared above it, and scope must stay last so that it ends before
// the services it was given.
struct TestRun {
  Resources resources{HOMEWARD_ASSETS};
  MemoryPreferenceStore prefs;
  Random random;
  FixedSystemLanguage language;
  Services services{resources, prefs, random, language, [](std::string_view) {}};
  ServicesScope scope{services};
};

TEST(SettingsKeys, SeatKeysNameTheSeatFromOne) {
  // The keys are spelled out instead of built, so a change of their form, which would orphan
  // settings already stored, fails here. Seats count from 0 and keys from 1: seat 0 gives
  // "P1_Type".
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
    // The -99 only labels a missing key in a failure message; no row stores it.
    EXPECT_EQ(StoredLanguageIndex(prefs), c.index) << c.stored.value_or(-99);
    EXPECT_EQ(StoredLanguageName(prefs), c.name) << c.stored.value_or(-99);
    // A missing key and a stored 0 both read as index 0, but only the 0 counts as stored. A stored
    // 7 reads as index 0, and as 7 differs from 0 the row expects no stored language.
    EXPECT_EQ(HasStoredLanguage(prefs), c.stored && *c.stored == c.index) << c.stored.value_or(-99);
  }
}

// One row per stored state of a switch; missing and 0/1 are what the game writes, the others
// what only a foreign write could leave: damaged values, read as a missing key.
struct SwitchCase {
  std::optional<int> stored;
  bool onAtOpen;
  bool isOn;
  // Empty when the store holds neither 0 nor 1, so a caller can tell "no valid value" from "off".
  std::optional<bool> imageOn;
  // True only for a stored 1. A missing key reads as on elsewhere, yet gives no sound at the
  // game's start.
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
      // GameStartSoundOn takes no key and follows the music switch. In the rounds that write
      // kSoundKey the music key is absent, so even a stored 1 expects false.
      EXPECT_EQ(GameStartSoundOn(prefs), key == kMusicKey && c.gameStartSound) << row;
    }
  }
}

// A toggle starts from what SwitchIsOn makes of the value, not from the raw number. A damaged 2
// reads as on, so the toggle returns false and writes 0; a missing key also goes to 0.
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
    // Seats left out of a row's braces are empty optionals, so {Core::none} stores the first seat
    // only.
    std::optional<int> stored[kSeatCount];
    PlayerTypes menu;
    PlayerTypes match;
  };
  // The two readers treat gaps differently. With the first seat missing, the menu ignores the
  // others and gives pc, ai, ai, ai; with it present, each missing seat becomes pc. The match
  // fills each gap with pc by itself, so the second row keeps its stored none at seat 1 for the
  // match but not for the menu.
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
  // The number shown is the seat plus one, so seat 2 in German is "Spieler 3". The Chinese row
  // expects the English wording.
  const Case cases[] = {
      {"English", 0, "Player 1"},    {"English", 3, "Player 4"}, {"German", 2, "Spieler 3"},
      {"Italian", 1, "Giocatore 2"}, {"Russian", 1, "Игрок 2"},  {"Chinese", 0, "Player 1"},
  };
  for (const Case& c : cases) {
    LocalizationManager::i().init(c.language);
    EXPECT_EQ(DefaultPlayerName(c.seat), c.name);
    EXPECT_EQ(PlayerName(run.prefs, c.seat), c.name);
  }
  // Reading a default name must not store it. A stored default would count as the players' own
  // name and stay behind when the language changes.
  EXPECT_TRUE(run.prefs.All().empty());
}

TEST(SettingsKeys, CustomNameOutlivesALanguageChange) {
  TestRun run;
  LocalizationManager::i().init("English");
  StorePlayerNameUnlessDefault(run.prefs, 0, "Anna");
  // This equals the default for seat 1 in English, so nothing is written. Were it stored, the
  // French run below would still show "Player 2".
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
  // Typing the default name skips the write and does not delete the key, so the name stored before
  // it remains in force.
  StorePlayerNameUnlessDefault(run.prefs, 2, "Player 3");
  EXPECT_EQ(PlayerName(run.prefs, 2), "Grandpa");
}

// An emptied field clears the name the players gave the seat; the seat then shows its default
// name, in whatever language is chosen later.
TEST(SettingsKeys, AnEmptiedOrBlankNameStandsForTheDefaultName) {
  struct Case {
    const char* what;
    std::optional<std::string> before;
    std::string typed;
    std::optional<std::string> stored;
  };
  // Clearing a name stores an empty text and keeps the key. Blank input over a missing or already
  // blank name changes nothing, which is why the stored " " survives. Spaces around visible
  // letters are kept as typed.
  const Case cases[] = {
      {"a name cleared", "Anna", "", ""},
      {"a name of spaces", "Anna", "   ", ""},
      {"spaces a phone puts in", "Anna", "\u00A0\u3000\u200B\t", ""},
      {"nothing stored, nothing typed", std::nullopt, "", std::nullopt},
      {"a blank name stored, nothing typed", " ", "", " "},
      {"a name with spaces in it", std::nullopt, " Bo ", " Bo "},
  };
  for (const Case& c : cases) {
    TestRun run;
    LocalizationManager::i().init("English");
    if (c.before) run.prefs.SetString(PlayerNameKey(3), *c.before);
    StorePlayerNameUnlessDefault(run.prefs, 3, c.typed);
    ASSERT_EQ(run.prefs.HasKey("P4_Name"), c.stored.has_value()) << c.what;
    if (c.stored) {
      EXPECT_EQ(run.prefs.GetString("P4_Name"), *c.stored) << c.what;
    }
    const bool blank = !c.stored || IsBlankName(*c.stored);
    EXPECT_EQ(PlayerName(run.prefs, 3), blank ? "Player 4" : *c.stored) << c.what;
    // OwnPlayerName gives an empty text where PlayerName falls back to the default, so the two
    // differ only for a missing or blank name.
    EXPECT_EQ(OwnPlayerName(run.prefs, 3), blank ? "" : *c.stored) << c.what;
    // Only the language changes here, with no further write: a blank name must follow it and a
    // custom one must not.
    LocalizationManager::i().init("Russian");
    EXPECT_EQ(PlayerName(run.prefs, 3), blank ? "Игрок 4" : *c.stored) << c.what;
  }
}

TEST(SettingsKeys, OnlyNamesOfSpacesAreBlank) {
  for (std::string_view blank : {"", " ", "\t\n", "\u00A0", "\u2003\u200B", "\u3000", "\uFEFF"}) {
    EXPECT_TRUE(IsBlankName(blank)) << blank;
  }
  // One visible character is enough. A lone combining accent and a byte that is not valid UTF-8
  // also count as not blank.
  for (std::string_view shown : {"a", " .", "\u00A0x", "\u0301", "\xFF", "王"}) {
    EXPECT_FALSE(IsBlankName(shown)) << shown;
  }
}

TEST(SettingsKeys, TheThrowHintIsDueUntilItIsStoredAsShown) {
  struct Case {
    std::optional<int> stored;
    bool shown;
  };
  // Only a stored 1 means shown; a 0 or a damaged 2 leaves the hint due.
  for (const Case& c : {Case{std::nullopt, false}, Case{0, false}, Case{1, true}, Case{2, false}}) {
    TestRun run;
    if (c.stored) run.prefs.SetInt("throwHintShown", *c.stored);
    EXPECT_EQ(ThrowHintShown(run.prefs), c.shown) << c.stored.value_or(-1);
  }
  TestRun run;
  StoreThrowHintShown(run.prefs);
  EXPECT_EQ(run.prefs.GetInt("throwHintShown"), 1);
  EXPECT_TRUE(ThrowHintShown(run.prefs));
}

TEST(SettingsKeys, ANameNoPlayerCouldHaveTypedShowsTheDefaultName) {
  TestRun run;
  LocalizationManager::i().init("English");
  struct Case {
    std::string stored;
    bool kept;
  };
  using namespace std::string_literals;
  // The s suffix keeps the zero byte inside the string; as a plain literal "\0" would arrive empty
  // and be kept. "\x80" stands apart from "abc" because a hex escape would otherwise swallow those
  // letters as digits.
  const Case cases[] = {
      {"Anna", true},
      {"", true},
      {"Zoë 🎲 Игрок", true},
      {"\0"s, false},
      {"Ann\0x"s, false},
      {"caf\xC3", false},   // cut off inside a letter
      {"\xC3\x28", false},  // a lead byte without its continuation
      {"\x80"
       "abc",
       false},                      // a stray continuation byte
      {"\xC0\xAF", false},          // an overlong slash
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xFF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.stored));
    run.prefs.SetString(PlayerNameKey(1), c.stored);
    // A damaged name reads as no name at all, while an empty one is still a stored name.
    EXPECT_EQ(StoredPlayerName(run.prefs, 1), c.kept ? std::optional(c.stored) : std::nullopt);
    // A blank name, kept or not, shows the default one.
    EXPECT_EQ(PlayerName(run.prefs, 1), c.kept && !c.stored.empty() ? c.stored : "Player 2");
  }
  run.prefs.SetInt(PlayerNameKey(1), 0);
  EXPECT_EQ(PlayerName(run.prefs, 1), "Player 2") << "an integer is no name";
}

TEST(SettingsKeys, AValueOfTheOtherKindReadsAsItsKeyMissing) {
  for (std::string_view key : {kMusicKey, kSoundKey}) {
    MemoryPreferenceStore prefs;
    // The text "0" would mean off if it were parsed as a number. Expecting on shows that the kind
    // of the value is checked and no conversion is made.
    prefs.SetString(key, "0");
    EXPECT_TRUE(SwitchOnAtOpen(prefs, key)) << key;
    EXPECT_TRUE(SwitchIsOn(prefs, key)) << key;
    EXPECT_FALSE(HasStoredSwitch(prefs, key)) << key;
    EXPECT_EQ(SwitchImageOn(prefs, key), std::nullopt) << key;
  }
  MemoryPreferenceStore prefs;
  prefs.SetString(kLanguageKey, "3");
  prefs.SetString(PlayerTypeKey(0), "1");
  prefs.SetString(PlayerTypeKey(2), "2");
  prefs.SetString(kComputerLevelKey, "2");
  prefs.SetString(kAutoMoveKey, "1");
  EXPECT_FALSE(HasStoredLanguage(prefs));
  // The text at the first seat counts as missing, which alone brings the menu's fresh roster; the
  // match reads both text seats as gaps and fills them with pc.
  EXPECT_EQ(MenuPlayerTypes(prefs), (PlayerTypes{Core::pc, Core::ai, Core::ai, Core::ai}));
  EXPECT_EQ(MatchPlayerTypes(prefs), (PlayerTypes{Core::pc, Core::pc, Core::pc, Core::pc}));
  EXPECT_EQ(StoredComputerLevel(prefs), 0);
  EXPECT_FALSE(OptionOn(prefs, kAutoMoveKey));
}

TEST(SettingsKeys, DefaultOfAnotherLanguageCountsAsCustom) {
  TestRun run;
  LocalizationManager::i().init("German");
  // In German the default for seat 0 is "Spieler 1", so the English default differs from it and is
  // stored like any custom name.
  StorePlayerNameUnlessDefault(run.prefs, 0, "Player 1");
  StorePlayerNameUnlessDefault(run.prefs, 1, "Spieler 2");
  EXPECT_EQ(run.prefs.GetString("P1_Name"), "Player 1");
  EXPECT_FALSE(run.prefs.HasKey("P2_Name"));
}

}  // namespace
}  // namespace homeward
