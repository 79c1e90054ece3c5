/*
 * Checks the shipped texts, lookup by language, the errors for broken text files and the language
 * chosen at first start. Tests that go through the manager build a TestRun, which puts its
 * services in place for as long as it lives, and then call init and GetText. The manager is shared
 * by all tests and its table outlives a TestRun, so each test calls init before it reads texts.
 * The reader tests pass their XML as bytes and need no services.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/core.h"
#include "localization/localization_manager.h"
#include "localization/xml_localized_string.h"
#include "persistence/settings_keys.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "platform/store/memory_preference_store.h"
#include "platform/system_language.h"
#include "screens/first_start_language.h"

namespace homeward {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(HOMEWARD_TEST_DATA) / "localized_texts";

// Every text of the shipped file must be listed here exactly once: one test looks each id up in
// every language, and another compares the size of each language's table with the length of this
// list. A new text therefore needs its id here too.
constexpr std::array kTextIds{"Player",
                              "PLAY",
                              "Continue",
                              "New_game",
                              "quit",
                              "no",
                              "yes",
                              "Pause",
                              "wins",
                              "SETTINGS",
                              "throw6",
                              "destroy",
                              "Save_failed",
                              "Store_read_only",
                              "Store_newer",
                              "Store_no_folder",
                              "Store_not_kept",
                              "Already_running",
                              "computer",
                              "computerLevel0",
                              "computerLevel1",
                              "computerLevel2",
                              "No_move",
                              "autoMove",
                              "fastComputer",
                              "switchOff",
                              "switchOn",
                              "New_game_confirm",
                              "homeColumn",
                              "exactFinish",
                              "stacks",
                              "sixAtLatest",
                              "Store_refused",
                              "Web_loading",
                              "Web_unsupported",
                              "Web_failed",
                              "Web_closed",
                              "Web_play_again",
                              "Seat_person",
                              "Seat_computer",
                              "Seat_empty",
                              "Name_full",
                              "Name_undrawable",
                              "First_throw_hint",
                              "Play_again",
                              "Web_open_elsewhere",
                              "Web_play_here",
                              "Web_share_link",
                              "Web_link_copied",
                              "Web_copy_link",

                              "oneTokenOut",
                              "twoTokens"};

// The services a screen would find, over the given content folder.
struct TestRun {
  explicit TestRun(fs::path root = HOMEWARD_ASSETS) : resources(std::move(root)) {}

  // The order of the members matters: services is built from those above it and scope from
  // services. They are destroyed in reverse, so the scope ends while everything it refers to still
  // exists.
  Resources resources;
  MemoryPreferenceStore prefs;
  Random random;
  FixedSystemLanguage language;
  std::vector<std::string> logLines;
  // The log function holds a pointer to this TestRun, so a run must not be copied or moved.
  Services services{resources, prefs, random, language,
                    [this](std::string_view line) { logLines.emplace_back(line); }};
  ServicesScope scope{services};
};

TEST(TextResource, ShippedResourceIsSound) {
  EXPECT_EQ(LocalizationManager::CheckTextResource(Resources(HOMEWARD_ASSETS)), std::nullopt);
}

TEST(TextResource, ShippedResourceHasEveryTextInEveryLanguage) {
  TestRun run;
  LocalizationManager& texts = LocalizationManager::i();
  for (std::string_view language : Core::_languages) {
    texts.init(language);
    for (std::string_view id : kTextIds) {
      // An unknown id gives an empty text, so this finds a missing entry as well as an empty one.
      EXPECT_NE(texts.GetText(id), "") << id << " in " << language;
    }
  }
  // A text file that could not be read would have left a line here.
  EXPECT_TRUE(run.logLines.empty());
}

TEST(TextResource, EachLanguageHasItsOwnTexts) {
  TestRun run;
  LocalizationManager& texts = LocalizationManager::i();
  // Only texts that differ in every language fit this list; "no", for one, is the same word in
  // English, Spanish and Italian.
  for (std::string_view id : {"Player", "SETTINGS", "throw6", "destroy"}) {
    std::vector<std::string> seen;
    for (std::string_view language : Core::_languages) {
      texts.init(language);
      seen.push_back(texts.GetText(id));
    }
    // adjacent_find sees only neighbours, so equal texts must first be sorted next to each other.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << id;
  }
}

struct LookupCase {
  std::string_view folder;  // empty: the shipped content
  std::string_view language;
  std::string_view id;
  std::string_view expected;
};

TEST(GetText, LooksUpTheCurrentLanguage) {
  // A language without texts, or a name in the wrong case such as "german", falls back to English
  // as a whole. A single text does not: in missing_de the German "Player" is absent and gives "",
  // not the English word, while the German "yes" is still found. An unknown or empty id also gives
  // "".
  const LookupCase cases[] = {
      {"", "English", "PLAY", "PLAY"},
      {"", "German", "Player", "Spieler"},
      {"", "Russian", "no", "Нет"},
      {"", "Portuguese", "no", "Não"},
      {"", "English", "Ok", ""},
      {"", "French", "", ""},
      {"", "Slovak", "yes", "Yes"},
      {"", "Chinese", "yes", "Yes"},
      {"", "german", "yes", "Yes"},
      {"missing_de", "German", "Player", ""},
      {"missing_de", "German", "yes", "Ja"},
      {"missing_de", "French", "Player", "Joueur"},
      {"missing_de", "Russian", "yes", ""},
  };
  for (const LookupCase& c : cases) {
    // Each case has its own run, so init reads that case's folder and nothing is left from the
    // case before.
    TestRun run(c.folder.empty() ? fs::path(HOMEWARD_ASSETS) : kFixtures / c.folder);
    LocalizationManager::i().init(c.language);
    EXPECT_EQ(LocalizationManager::i().GetText(c.id), c.expected)
        << c.folder << " " << c.language << " " << c.id;
  }
}

TEST(GetText, SecondInitRebuildsTheTableInTheNewLanguage) {
  TestRun run;
  LocalizationManager& texts = LocalizationManager::i();
  texts.init("German");
  // Without a German table to begin with, the French lookup would not show that the table was
  // rebuilt.
  ASSERT_EQ(texts.GetText("PLAY"), "SPIELEN");
  texts.init("French");
  EXPECT_EQ(texts.GetText("PLAY"), "JOUER");
  // The manager keeps the short code, although init is given the language's name.
  EXPECT_EQ(texts._currentLanguage, "fr");
  std::vector<std::string> columns;
  for (const auto& [code, byId] : texts.localizedContent) {
    columns.push_back(code);
    EXPECT_EQ(byId.size(), kTextIds.size()) << code;
  }
  // The table holds all seven languages whichever one is current, and they come out in the order
  // of their codes.
  EXPECT_EQ(columns, (std::vector<std::string>{"de", "en", "es", "fr", "it", "pt", "ru"}));
}

TEST(GetText, UnreadableResourceLeavesTheTableEmptyAndSaysWhyOnce) {
  for (std::string_view folder : {"broken_duplicate", "broken_malformed", "no_resource"}) {
    {
      // Fills the shared table first, as finding it empty later would otherwise prove nothing. The
      // inner block ends this run before the next one puts its own services in place.
      TestRun sound;
      LocalizationManager::i().init("English");
    }
    TestRun run(kFixtures / folder);
    LocalizationManager::i().init("English");
    EXPECT_TRUE(LocalizationManager::i().localizedContent.empty()) << folder;
    EXPECT_EQ(LocalizationManager::i().GetText("yes"), "") << folder;
    // Both init and GetText have run by now, and the fault may be logged only once. ASSERT,
    // because the next line reads the first entry.
    ASSERT_EQ(run.logLines.size(), 1U) << folder;
    EXPECT_NE(run.logLines[0].find("LStrings.xml"), std::string::npos) << run.logLines[0];
  }
}

struct BrokenCase {
  std::string_view folder;
  int line;
  std::string_view problem;
};

TEST(TextResource, BrokenResourceIsNamedWithFileLineAndTextId) {
  const BrokenCase cases[] = {
      {"broken_malformed", 6, "malformed XML"},
      {"broken_missing_id", 7,
       "<string> without an id attribute (the entry after text ID \"yes\")"},
      {"broken_duplicate", 10, "text ID \"yes\" occurs twice (first on line 4)"},
  };
  for (const BrokenCase& c : cases) {
    const fs::path root = kFixtures / c.folder;
    std::optional<std::string> error = LocalizationManager::CheckTextResource(Resources(root));
    ASSERT_TRUE(error.has_value()) << c.folder;
    const std::string where =
        (root / "localized_texts" / "LStrings.xml").string() + ":" + std::to_string(c.line) + ": ";
    // rfind with position 0 looks only at the start, so the message must begin with file and line.
    EXPECT_EQ(error->rfind(where, 0), 0U) << *error;
    EXPECT_NE(error->find(c.problem), std::string::npos) << *error;
  }
}

TEST(TextResource, MissingResourceNamesTheFileLookedFor) {
  // With no file there is no line to report, so the whole message is just the path.
  const fs::path root = kFixtures / "no_resource";
  EXPECT_EQ(LocalizationManager::CheckTextResource(Resources(root)),
            "missing text resource " + (root / "localized_texts" / "LStrings.xml").string());
}

struct ReaderCase {
  std::string_view bytes;
  std::string_view error;
};

TEST(XMLLocalizedStrings, RefusesDocumentsOfAnotherShape) {
  const ReaderCase cases[] = {
      {"", "texts.xml:1: malformed XML (No document element found)"},
      {"<texts>\n<strings/>\n</texts>",
       "texts.xml:1: the root element is <texts>, expected <stringresources>"},
      {"<?xml version=\"1.0\"?>\n<stringresources>\n  <string "
       "id=\"a\"/>\n</stringresources>",
       "texts.xml:2: <stringresources> has no <strings> element"},
      {"<stringresources><strings><string><en>a</en></string></strings></"
       "stringresources>",
       "texts.xml:1: <string> without an id attribute (the first entry)"},
  };
  for (const ReaderCase& c : cases) {
    std::string error;
    EXPECT_EQ(ReadXMLLocalizedStrings(std::string(c.bytes), "texts.xml", error), std::nullopt);
    EXPECT_EQ(error, c.error);
  }
}

TEST(XMLLocalizedStrings, AbsentElementHasNoValueWhileAnEmptyOneHasEmptyText) {
  // An empty <de/> is a text of no length, while the absent <fr> has no value at all. Entities are
  // decoded, so &amp; becomes &, and CDATA keeps <b> as plain text. An empty id is accepted; only
  // a missing one is an error.
  const std::string bytes =
      "<stringresources><strings>"
      "<string id=\"hello\"><en>Hi &amp; "
      "bye</en><de/><chns>你好</chns></string>"
      "<string id=\"\"><ru><![CDATA[<b>]]></ru></string>"
      "</strings></stringresources>";
  std::string error;
  std::optional<XMLLocalizedStringContainer> read =
      ReadXMLLocalizedStrings(bytes, "texts.xml", error);
  ASSERT_TRUE(read.has_value()) << error;
  // ASSERT, because the nodes are read by index below.
  ASSERT_EQ(read->xmlLocalizedStringNodes.size(), 2U);
  const XMLLocalizedStringNode& hello = read->xmlLocalizedStringNodes[0];
  EXPECT_EQ(hello.id, "hello");
  EXPECT_EQ(hello.en, "Hi & bye");
  EXPECT_EQ(hello.de, "");
  EXPECT_EQ(hello.fr, std::nullopt);
  EXPECT_EQ(hello.chns, "你好");
  const XMLLocalizedStringNode& unnamed = read->xmlLocalizedStringNodes[1];
  EXPECT_EQ(unnamed.id, "");
  EXPECT_EQ(unnamed.ru, "<b>");
  EXPECT_EQ(unnamed.en, std::nullopt);
}

// A device as the tests set it up, with the language and the stored index expected from it. No
// locale means that the locale call gives nothing.
struct DeviceCase {
  std::optional<std::string> locale;
  SystemLanguage platform;
  SystemLanguage language;
  int index;
};

// A locale that is given decides even when its name is unknown: "Klingon" on a German platform
// gives Unknown and index 0, not German. The platform counts only when there is no locale. A
// language that is recognised but has no texts, such as Chinese or Hindi, keeps its own value but
// is stored as 0, the index of English.
const DeviceCase kDevices[] = {
    {"Portuguese", SystemLanguage::English, SystemLanguage::Portuguese, 5},
    {"Russian", SystemLanguage::English, SystemLanguage::Russian, 6},
    {"Spanish", SystemLanguage::German, SystemLanguage::Spanish, 2},
    {"English", SystemLanguage::French, SystemLanguage::English, 0},
    {"Chinese", SystemLanguage::English, SystemLanguage::Chinese, 0},
    {"Slovak", SystemLanguage::English, SystemLanguage::Slovak, 0},
    {"Klingon", SystemLanguage::German, SystemLanguage::Unknown, 0},
    {"german", SystemLanguage::German, SystemLanguage::Unknown, 0},
    {std::nullopt, SystemLanguage::German, SystemLanguage::German, 1},
    {std::nullopt, SystemLanguage::Italian, SystemLanguage::Italian, 4},
    {std::nullopt, SystemLanguage::Hindi, SystemLanguage::Hindi, 0},
    {std::nullopt, SystemLanguage::Unknown, SystemLanguage::Unknown, 0},
};

TEST(SystemLanguageChoice, LocaleCallFirstThenThePlatformSetting) {
  for (const DeviceCase& c : kDevices) {
    TestRun run;
    run.language.Set(c.locale, c.platform);
    // The language is returned as recognised, with no check that the game has texts for it; Slovak
    // stays Slovak here and becomes index 0 only in the next test.
    EXPECT_EQ(LocalizationManager::GetApplicationSystemLanguage(), c.language)
        << c.locale.value_or("(no locale)") << " / " << SystemLanguageName(c.platform);
  }
}

TEST(SystemLanguageChoice, FirstStartStoresTheIndexOfTheDeviceLanguage) {
  for (const DeviceCase& c : kDevices) {
    TestRun run;
    run.language.Set(c.locale, c.platform);
    EXPECT_EQ(ChooseFirstStartLanguage(), c.index) << c.locale.value_or("(no locale)");
    // Several rows expect 0, so the key itself is checked too; a default value for a missing key
    // could otherwise pass for a stored one.
    EXPECT_TRUE(run.prefs.HasKey("language"));
    EXPECT_EQ(run.prefs.GetInt("language"), c.index);
  }
}

}  // namespace
}  // namespace homeward
