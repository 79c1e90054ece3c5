/*
 * Drives the settings screen through taps and the back key and checks the result in four places:
 * the stored preferences, the screen's state dump, the sprites and texts on its objects, and the
 * trace of what was played. The fixture gives each test a session of its own, mostly entered
 * through the main menu, because the menu starts the music and makes the first choice of language.
 * Tests that need the screen without those effects load it directly. Some tests also follow a
 * setting out of the screen, back into the menu or into the next match.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "localization/localization_manager.h"
#include "support/test_session.h"

namespace homeward {
namespace {

using testing::LinesOf;
using testing::MakeSession;

// The first rules page with its background. All ten show together only on that page; on the later
// ones InfoBG stays while the page's pictures and texts go.
const char* const kRulesPage[] = {"InfoBG",    "InfoGradient", "InfoBoard",   "InfoBlueT",
                                  "InfoRedT",  "InfoRedSp",    "InfoBubbles", "InfoDice",
                                  "InfoText1", "InfoText2"};
// What gives way while the rules are open. Close is in neither list, because it serves both: it
// closes the rules or leaves the screen.
const char* const kSettingsPage[] = {"Background",  "Title",       "Flag",
                                     "Logo",        "ArrowLeft",   "ArrowRight",
                                     "MusicSwitch", "SoundSwitch", "Info"};

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { session = MakeSession(); }
  // Engines register their services for their lifetime, one after another, so the old run
  // ends before the next begins.
  void Restart() {
    // Assigning alone would build the new session before the old one is destroyed.
    session.reset();
    session = MakeSession();
  }

  // The settings screen as a player reaches it: from the main menu.
  void OpenFromMenu() {
    // Screen 0 is the menu and screen 1 the settings. After this a language is stored even if the
    // test set none, and the music has been started unless it is switched off.
    session->LoadScreen(0);
    session->RunFrames(1);
    ASSERT_TRUE(session->Tap("MainMenu._settingsButton"));
    session->RunFrames(2);
    ASSERT_EQ(session->engine().CurrentScreen(), 1);
  }
  // Takes a full selector: a path such as Canvas/Info or a behaviour's field such as
  // MainMenu.buttons[4]. Shown, Text and Sprite put Canvas/ in front themselves and take only the
  // rest.
  void Tap(const std::string& selector) {
    ASSERT_TRUE(session->Tap(selector)) << selector;
    session->RunFrames(1);
  }
  void Back() {
    session->engine().QueueBack();
    session->RunFrames(1);
  }
  GameObject& Object(const std::string& selector) {
    GameObject* object = session->Select(selector);
    EXPECT_NE(object, nullptr) << selector;
    return *object;
  }
  bool Shown(const std::string& name) { return Object("Canvas/" + name).ActiveInHierarchy(); }
  std::string Text(const std::string& name) { return Object("Canvas/" + name).text()->Text(); }
  std::string Sprite(const std::string& name) { return Object("Canvas/" + name).image()->Sprite(); }
  nlohmann::json Settings() { return session->Dump("settings").value(); }
  PreferenceStore& Prefs() { return session->Prefs(); }
  // Counts since the trace was last cleared, so a test either compares with an earlier count or
  // clears the trace first.
  size_t Clicks() {
    size_t clicks = 0;
    for (const auto& line : LinesOf(*session, "audioPlay", "Sound")) {
      clicks += line["clip"] == "menu_click" ? 1 : 0;
    }
    return clicks;
  }

  std::unique_ptr<HeadlessSession> session;
};

// One step with an arrow: the language number stored before and after it, and what the screen must
// then show. firstRuleStart is only the beginning of the first rules text.
struct ArrowCase {
  int from;
  const char* arrow;
  int to;
  const char* flag;
  const char* title;
  const char* firstRuleStart;
};

class LanguageArrowTest : public SettingsTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(LanguageArrowTest, StoresTheNextLanguageAndTranslatesAtOnce) {
  const ArrowCase& c = GetParam();
  // Set before the menu opens, so that the menu finds a stored language and makes no choice of its
  // own.
  Prefs().SetInt("language", c.from);
  OpenFromMenu();
  const size_t clicksBefore = Clicks();
  Tap(std::string("Canvas/") + c.arrow);

  EXPECT_EQ(Prefs().GetInt("language"), c.to);
  EXPECT_EQ(Settings()["currentLanguage"], c.to);
  EXPECT_EQ(Sprite("Flag"), c.flag);
  EXPECT_EQ(Text("Title"), c.title);
  // The rules are closed here; their text is read from the hidden object and must have changed as
  // well.
  EXPECT_EQ(Text("InfoText1").rfind(c.firstRuleStart, 0), 0U) << Text("InfoText1");
  EXPECT_FALSE(Text("InfoText2").empty());
  EXPECT_EQ(Clicks(), clicksBefore + 1);
}

// Both ends of the list: right from 6 wraps to 0 and left from 0 wraps to 6, beside one ordinary
// step from each end.
INSTANTIATE_TEST_SUITE_P(
    Wrapping, LanguageArrowTest,
    ::testing::Values(ArrowCase{6, "ArrowRight", 0, "flag_en", "SETTINGS", "Roll a 6"},
                      ArrowCase{0, "ArrowLeft", 6, "flag_ru", "НАСТРОЙКИ", "Выбрось 6"},
                      ArrowCase{0, "ArrowRight", 1, "flag_de", "EINSTELLUNGEN", "Mit einer 6"},
                      ArrowCase{6, "ArrowLeft", 5, "flag_pt", "CONFIGURAÇÕES", "Tire um 6"}));

TEST_F(SettingsTest, FromEveryLanguageEachArrowStepsToItsNeighbourInTheList) {
  // Both arrays are indexed by the stored language number, so they must keep the same order: 1 is
  // flag_de and de.
  const char* const flags[] = {"flag_en", "flag_de", "flag_es", "flag_fr",
                               "flag_it", "flag_pt", "flag_ru"};
  const char* const codes[] = {"en", "de", "es", "fr", "it", "pt", "ru"};
  constexpr int kCount = 7;
  for (int from = 0; from < kCount; ++from) {
    for (const bool left : {true, false}) {
      // Left adds 6 instead of taking 1 away, because % keeps the sign of a negative number in
      // C++: from 0, (0 + 6) % 7 is 6, while -1 % 7 would be -1. Right from 6 gives 7 % 7 = 0.
      const int to = (from + (left ? kCount - 1 : 1)) % kCount;
      SCOPED_TRACE(std::to_string(from) + (left ? " left" : " right"));
      Restart();
      Prefs().SetInt("language", from);
      OpenFromMenu();
      ASSERT_EQ(Sprite("Flag"), flags[from]);
      Tap(left ? "Canvas/ArrowLeft" : "Canvas/ArrowRight");
      EXPECT_EQ(Prefs().GetInt("language"), to);
      EXPECT_EQ(Settings()["currentLanguage"], to);
      EXPECT_EQ(Sprite("Flag"), flags[to]);
      EXPECT_EQ(LocalizationManager::i()._currentLanguage, codes[to]);
      EXPECT_EQ(Text("Title"), LocalizationManager::i().GetText("SETTINGS"));
    }
  }
}

TEST_F(SettingsTest, ALanguageChangeReachesTheMenuOnReturn) {
  OpenFromMenu();
  // The menu's choice here is English, so one step to the right is German, whose words the menu
  // must show on return.
  Tap("Canvas/ArrowRight");
  Tap("Canvas/Close");
  session->RunFrames(1);
  ASSERT_EQ(session->engine().CurrentScreen(), 0);
  EXPECT_EQ(Object("MainMenu.playText").text()->Text(), "SPIELEN");
  EXPECT_EQ(Object("MainMenu.inputFields[2]").input()->Hint(), "Spieler 3");
}

TEST_F(SettingsTest, OpenedWithoutAStoredLanguageItShowsEnglishAndTheLayoutsFlag) {
  // The system speaks German, but this screen does not go by that: loaded without the menu, it
  // falls back to language 0.
  session->Language().Set("German", SystemLanguage::German);
  session->LoadScreen(1);
  session->RunFrames(1);
  EXPECT_EQ(Settings()["currentLanguage"], 0);
  EXPECT_EQ(Text("Title"), "SETTINGS");
  EXPECT_EQ(Sprite("Flag"), "flag_en");
  // No sprite line for the flag means that no code set it; flag_en comes from the layout.
  EXPECT_TRUE(LinesOf(*session, "sprite", "Canvas/Flag").empty());
  EXPECT_FALSE(Prefs().HasKey("language")) << "only the main menu makes the first choice";
}

TEST_F(SettingsTest, AStoredSwitchStateIsShownAndAppliedWhenTheScreenOpens) {
  // An empty optional leaves the key out of the store. musicPlaying is what the switch shows; the
  // check below combines it with whether the key exists.
  struct Case {
    std::optional<int> music;
    std::optional<int> sound;
    const char* musicSprite;
    const char* soundSprite;
    bool musicPlaying;
    bool soundMuted;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, "button_music_on", "button_sound_on", true, false},
      {1, 1, "button_music_on", "button_sound_on", true, false},
      {0, 0, "button_music_off", "button_sound_off", false, true},
  };
  for (const Case& c : cases) {
    Restart();
    if (c.music) Prefs().SetInt("music", *c.music);
    if (c.sound) Prefs().SetInt("sound", *c.sound);
    // Loaded directly, as the menu would start the music itself and hide what this screen does.
    session->LoadScreen(1);
    session->RunFrames(1);
    EXPECT_EQ(Sprite("MusicSwitch"), c.musicSprite) << c.music.value_or(-1);
    EXPECT_EQ(Sprite("SoundSwitch"), c.soundSprite) << c.sound.value_or(-1);
    nlohmann::json settings = Settings();
    // With no key the first case gives true && false: the switch shows on, yet nothing plays. With
    // 1 it gives true, with 0 false.
    EXPECT_EQ(settings["music"]["playing"], c.musicPlaying && c.music.has_value())
        << "a missing key leaves the music as it was (here: never started)";
    EXPECT_EQ(settings["sound"]["muted"], c.soundMuted);
  }
}

TEST_F(SettingsTest, TheMusicSwitchTurnsOverAndIsStored) {
  struct Case {
    std::optional<int> stored;
    int written;
    const char* sprite;
    bool playing;
  };
  // The tap turns over the state that was read, not the raw number: 5 counts as on, so the tap
  // writes 0.
  const Case cases[] = {
      {std::nullopt, 0, "button_music_off", false},  // never written counts as on
      {1, 0, "button_music_off", false},
      {0, 1, "button_music_on", true},
      {5, 0, "button_music_off", false},  // damaged: read as never written
  };
  for (const Case& c : cases) {
    Restart();
    if (c.stored) Prefs().SetInt("music", *c.stored);
    OpenFromMenu();
    const size_t clicksBefore = Clicks();
    Tap("Canvas/MusicSwitch");
    EXPECT_EQ(Prefs().GetInt("music"), c.written) << c.stored.value_or(-1);
    EXPECT_EQ(Sprite("MusicSwitch"), c.sprite) << c.stored.value_or(-1);
    nlohmann::json music = Settings()["music"];
    EXPECT_EQ(music["playing"], c.playing) << c.stored.value_or(-1);
    // Off is both stopped and muted, on is playing and unmuted, so the two flags must always
    // differ.
    EXPECT_EQ(music["muted"], !c.playing) << c.stored.value_or(-1);
    EXPECT_EQ(Clicks(), clicksBefore + 1);
  }
}

TEST_F(SettingsTest, TheSoundSwitchMutesTheClicksAndIsStored) {
  OpenFromMenu();
  Tap("Canvas/SoundSwitch");
  EXPECT_EQ(Prefs().GetInt("sound"), 0);
  EXPECT_EQ(Sprite("SoundSwitch"), "button_sound_off");
  EXPECT_EQ(Settings()["sound"]["muted"], true);
  // The last Sound line is this tap's own click, so the mute is applied before the click is
  // played. The opposite tap below logs an audible click for the same reason.
  EXPECT_EQ(LinesOf(*session, "audioPlay", "Sound").back()["muted"], true)
      << "the click after switching off is silent";

  Tap("Canvas/SoundSwitch");
  EXPECT_EQ(Prefs().GetInt("sound"), 1);
  EXPECT_EQ(Sprite("SoundSwitch"), "button_sound_on");
  EXPECT_EQ(LinesOf(*session, "audioPlay", "Sound").back()["muted"], false);
}

TEST_F(SettingsTest, SwitchesSetOffHereStayOffInTheMenuAndOnTheNextVisit) {
  OpenFromMenu();
  Tap("Canvas/MusicSwitch");
  Tap("Canvas/SoundSwitch");
  Tap("Canvas/Close");
  session->RunFrames(1);
  ASSERT_EQ(session->engine().CurrentScreen(), 0);
  nlohmann::json menu = session->Dump("menu").value();
  EXPECT_EQ(menu["music"]["playing"], false);
  EXPECT_EQ(menu["sound"]["muted"], true);

  Tap("MainMenu._settingsButton");
  session->RunFrames(1);
  ASSERT_EQ(session->engine().CurrentScreen(), 1);
  EXPECT_EQ(Sprite("MusicSwitch"), "button_music_off");
  EXPECT_EQ(Sprite("SoundSwitch"), "button_sound_off");
  Tap("Canvas/MusicSwitch");
  EXPECT_EQ(Settings()["music"]["playing"], true);
  // Two lines over both visits to the menu: with the music off, the second visit started nothing.
  EXPECT_EQ(LinesOf(*session, "audioPlay", "Music").size(), 2U)
      << "started once by the menu, once by the switch";
}

TEST_F(SettingsTest, TheRulesPageOpensOverTheSettingsAndTheBackKeyClosesIt) {
  OpenFromMenu();
  for (const char* name : kRulesPage) EXPECT_FALSE(Shown(name)) << name;
  const size_t clicksBefore = Clicks();
  Tap("Canvas/Info");
  EXPECT_EQ(Settings()["isInfoScreen"], true);
  for (const char* name : kRulesPage) EXPECT_TRUE(Shown(name)) << name;
  for (const char* name : kSettingsPage) EXPECT_FALSE(Shown(name)) << name;
  EXPECT_TRUE(Shown("Close"));
  EXPECT_EQ(Text("InfoText1").rfind("Roll a 6", 0), 0U);
  EXPECT_EQ(Text("InfoText2").rfind("Land on another", 0), 0U);

  Back();
  EXPECT_EQ(session->engine().CurrentScreen(), 1);
  EXPECT_EQ(Settings()["isInfoScreen"], false);
  for (const char* name : kRulesPage) EXPECT_FALSE(Shown(name)) << name;
  for (const char* name : kSettingsPage) EXPECT_TRUE(Shown(name)) << name;
  // One click for opening the rules and one for closing them, even with the back key.
  EXPECT_EQ(Clicks(), clicksBefore + 2);

  // Cleared so that the checks below see only what leaving the screen logs.
  session->Trace().Clear();
  Back();
  EXPECT_EQ(session->engine().CurrentScreen(), 0);
  EXPECT_EQ(Clicks(), 0U) << "the back key leaves without a click";
  EXPECT_TRUE(LinesOf(*session, "tappable").empty()) << "and without locking the buttons";
}

// What the rules say beyond the first page, page by page, in English.
struct RulesPageCase {
  const char* group;
  const char* firstText;
  const char* secondText;
};
const RulesPageCase kFurtherPages[] = {
    {"RulesPage2", "Take your tokens once round the board.",
     "The end of your column is the finish"},
    {"RulesPage3", "Your tokens on one field stand as a stack", "A roll that moves nothing passes"},
};

TEST_F(SettingsTest, TheArrowsTurnThroughEveryRulesPageAndEachPageShowsAlone) {
  OpenFromMenu();
  EXPECT_FALSE(Shown("RulesNext"));
  Tap("Canvas/Info");
  EXPECT_EQ(Text("RulesNumber"), "1 / 3");
  EXPECT_FALSE(Shown("RulesPrevious")) << "nothing before the first page";
  EXPECT_TRUE(Shown("RulesNext"));
  // Round 0 reaches the second page: the dump counts from 0 and must say 1, the label counts from
  // 1 and must say "2 / 3". kFurtherPages[1 - page] is the other of the two groups, which must be
  // hidden.
  for (int page = 0; page < 2; ++page) {
    const RulesPageCase& c = kFurtherPages[page];
    const size_t clicks = Clicks();
    Tap("Canvas/RulesNext");
    EXPECT_EQ(Settings()["rulesPage"], page + 1);
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_EQ(Text("RulesNumber"), std::to_string(page + 2) + " / 3");
    EXPECT_TRUE(Shown(c.group));
    EXPECT_EQ(Text(std::string(c.group) + "/Text1").rfind(c.firstText, 0), 0U);
    EXPECT_EQ(Text(std::string(c.group) + "/Text2").rfind(c.secondText, 0), 0U);
    EXPECT_FALSE(Shown(kFurtherPages[1 - page].group));
    EXPECT_FALSE(Shown("InfoText1")) << "the first page's pictures and texts are gone";
    EXPECT_FALSE(Shown("InfoBoard"));
    EXPECT_TRUE(Shown("InfoBG")) << "the background stays for every page";
    EXPECT_TRUE(Shown("RulesPrevious"));
  }
  EXPECT_FALSE(Shown("RulesNext")) << "nothing after the last page";
  Tap("Canvas/RulesPrevious");
  EXPECT_TRUE(Shown("RulesPage2"));
  Tap("Canvas/RulesPrevious");
  EXPECT_EQ(Text("RulesNumber"), "1 / 3");
  for (const char* name : kRulesPage) EXPECT_TRUE(Shown(name)) << name;
  EXPECT_FALSE(Shown("RulesPage2"));
}

TEST_F(SettingsTest, FromAnyRulesPageTheCloseButtonAndTheBackKeyGoBackToTheSettings) {
  OpenFromMenu();
  for (const bool byBackKey : {false, true}) {
    Tap("Canvas/Info");
    // Both ways start from the last page, where closing must not mean going back one page.
    Tap("Canvas/RulesNext");
    Tap("Canvas/RulesNext");
    if (byBackKey) {
      Back();
    } else {
      Tap("Canvas/Close");
    }
    EXPECT_EQ(session->engine().CurrentScreen(), 1);
    EXPECT_EQ(Settings()["isInfoScreen"], false);
    for (const char* name : kSettingsPage) EXPECT_TRUE(Shown(name)) << name;
    for (const char* name :
         {"RulesPage2", "RulesPage3", "RulesPrevious", "RulesNext", "RulesNumber", "InfoBG"}) {
      EXPECT_FALSE(Shown(name)) << name;
    }
    Tap("Canvas/Info");
    EXPECT_EQ(Text("RulesNumber"), "1 / 3") << "the rules open on their first page";
    Tap("Canvas/Close");
  }
}

TEST_F(SettingsTest, EveryRulesTextFollowsTheLanguage) {
  // Language 4 is Italian and the step right makes it Portuguese. No rules page is opened, so the
  // hidden pages must be translated along with the visible texts.
  Prefs().SetInt("language", 4);
  OpenFromMenu();
  EXPECT_EQ(Text("RulesPage2/Text1").rfind("Fai fare un giro", 0), 0U);
  EXPECT_EQ(Text("RulesPage3/Text2").rfind("Se nessuna pedina", 0), 0U);
  Tap("Canvas/ArrowRight");
  EXPECT_EQ(Text("RulesPage2/Text2").rfind("No fim da reta", 0), 0U);
}

// The main menu's rules button: the settings screen shows its rules alone, with one click for
// the tap, and every way of closing them leads straight back to the menu.
TEST_F(SettingsTest, FromTheMenusRulesButtonTheRulesOpenAloneAndCloseBackToTheMenu) {
  enum class Way { CloseButton, BackKey, AfterTurningPages };
  // AfterTurningPages also ends with the close button; it checks that closing from page 3 still
  // leads to the menu.
  for (const Way way : {Way::CloseButton, Way::BackKey, Way::AfterTurningPages}) {
    Restart();
    Prefs().SetInt("language", 2);
    session->LoadScreen(0);
    session->RunFrames(1);
    // Pins index 4 to the rules button, so a reordered menu fails here and not further on with a
    // confusing result.
    ASSERT_EQ(Object("MainMenu.buttons[4]").Path(), "Canvas/Rules");
    Tap("MainMenu.buttons[4]");
    session->RunFrames(1);
    ASSERT_EQ(session->engine().CurrentScreen(), 1);
    EXPECT_EQ(Settings()["isInfoScreen"], true);
    EXPECT_EQ(Settings()["rulesOnly"], true);
    EXPECT_EQ(Clicks(), 1U) << "the menu's click, no second one as the rules open";
    for (const char* name : kRulesPage) EXPECT_TRUE(Shown(name)) << name;
    for (const char* name : kSettingsPage) EXPECT_FALSE(Shown(name)) << name;
    EXPECT_EQ(Text("InfoText1").rfind("Con un 6", 0), 0U) << Text("InfoText1");
    EXPECT_EQ(Text("RulesNumber"), "1 / 3");

    if (way == Way::AfterTurningPages) {
      Tap("Canvas/RulesNext");
      Tap("Canvas/RulesNext");
    }
    if (way == Way::BackKey) {
      Back();
    } else {
      Tap("Canvas/Close");
    }
    session->RunFrames(1);
    EXPECT_EQ(session->engine().CurrentScreen(), 0) << "straight back, past the settings page";
  }
}

TEST_F(SettingsTest, TheCloseButtonClosesTheRulesPageFirstAndThenLeaves) {
  OpenFromMenu();
  Tap("Canvas/Info");
  Tap("Canvas/Close");
  EXPECT_EQ(session->engine().CurrentScreen(), 1);
  EXPECT_EQ(Settings()["isInfoScreen"], false);
  EXPECT_TRUE(Shown("Flag"));

  session->Trace().Clear();
  ASSERT_TRUE(session->Tap("Canvas/Close"));
  session->RunFrames(1);
  EXPECT_EQ(session->engine().CurrentScreen(), 0);
  EXPECT_EQ(Clicks(), 1U);
  // Leaving with the button clicks once and locks five buttons, unlike the back key, which does
  // neither.
  EXPECT_EQ(LinesOf(*session, "tappable").size(), 5U) << "the settings buttons lock on leaving";
}

TEST_F(SettingsTest, TheComputerSwitchStepsThroughTheThreeStrengthsAndStoresEach) {
  OpenFromMenu();
  EXPECT_FALSE(Prefs().HasKey("computerLevel"));
  EXPECT_EQ(Sprite("ComputerLevel"), "button_level_0") << "no stored strength is the first";
  EXPECT_EQ(Text("ComputerLevel/Caption"), "Computer");
  EXPECT_EQ(Text("ComputerLevel/Level"), "Easy");
  // Listed by tap, not by level: the first tap goes from 0 to 1, Medium, and the third from 2 back
  // to 0, Easy.
  const char* const names[] = {"Medium", "Hard", "Easy"};
  for (int tap = 0; tap < 3; ++tap) {
    const size_t clicks = Clicks();
    Tap("Canvas/ComputerLevel");
    const int level = (tap + 1) % 3;
    EXPECT_EQ(Prefs().GetInt("computerLevel"), level);
    EXPECT_EQ(Settings()["computerLevel"], level);
    EXPECT_EQ(Sprite("ComputerLevel"), "button_level_" + std::to_string(level));
    EXPECT_EQ(Text("ComputerLevel/Level"), names[tap]);
    EXPECT_EQ(Clicks(), clicks + 1);
  }
}

TEST_F(SettingsTest, TheComputersStrengthFollowsTheLanguageAndLeavesWithTheSettingsPage) {
  Prefs().SetInt("computerLevel", 2);
  OpenFromMenu();
  EXPECT_EQ(Text("ComputerLevel/Level"), "Hard");
  Tap("Canvas/ArrowRight");
  EXPECT_EQ(Text("ComputerLevel/Level"), "Schwer");
  // The caption is the same word in English and German, so only the level's name shows the change.
  EXPECT_EQ(Text("ComputerLevel/Caption"), "Computer");
  Tap("Canvas/Info");
  EXPECT_FALSE(Shown("ComputerLevel"));
  Tap("Canvas/Close");
  EXPECT_TRUE(Shown("ComputerLevel"));
  EXPECT_EQ(Prefs().GetInt("computerLevel"), 2) << "the rules page changes no setting";
}

TEST_F(SettingsTest, AStoredStrengthTheGameNeverWritesShowsTheFirst) {
  Prefs().SetInt("computerLevel", 7);
  OpenFromMenu();
  EXPECT_EQ(Sprite("ComputerLevel"), "button_level_0");
  // The step starts from the strength shown, 0, and so stores 1; counting on from the stored 7
  // would give (7 + 1) % 3 = 2.
  Tap("Canvas/ComputerLevel");
  EXPECT_EQ(Prefs().GetInt("computerLevel"), 1);
}

struct SwitchCase {
  // The name of the object under Canvas; it also names the test instance.
  const char* object;
  // Used twice: as the preference key and as the name of the value in the settings dump.
  const char* key;
  const char* caption;
  const char* offSprite;
  const char* onSprite;
};

class SettingsSwitchTest : public SettingsTest, public ::testing::WithParamInterface<SwitchCase> {};

// Each switch for quicker matches is off until switched on, stored under its own key as 1 or 0,
// and says so in the screen's language beside the computer's strength, which it leaves alone.
TEST_P(SettingsSwitchTest, StepsBetweenOffAndOnAndStoresEachUnderItsOwnKey) {
  const SwitchCase& c = GetParam();
  const std::string name = c.object;
  OpenFromMenu();
  EXPECT_FALSE(Prefs().HasKey(c.key));
  EXPECT_EQ(Sprite(name), c.offSprite) << "missing is off";
  EXPECT_EQ(Text(name + "/Caption"), c.caption);
  EXPECT_EQ(Text(name + "/Value"), "Off");
  // Off to on, back, and on again: the last round leaves the switch on, which the German "An"
  // below relies on.
  for (const bool on : {true, false, true}) {
    const size_t clicks = Clicks();
    Tap("Canvas/" + name);
    EXPECT_EQ(Prefs().GetInt(c.key), on ? 1 : 0);
    EXPECT_EQ(Settings()[c.key], on ? 1 : 0);
    EXPECT_EQ(Sprite(name), on ? c.onSprite : c.offSprite);
    EXPECT_EQ(Text(name + "/Value"), on ? "On" : "Off");
    EXPECT_EQ(Clicks(), clicks + 1);
  }
  EXPECT_FALSE(Prefs().HasKey("computerLevel"));
  Tap("Canvas/ArrowRight");
  EXPECT_EQ(Text(name + "/Value"), "An");
  Tap("Canvas/Info");
  EXPECT_FALSE(Shown(name)) << "it belongs to the settings page";
  Tap("Canvas/Close");
  EXPECT_TRUE(Shown(name));
  Restart();
  Prefs().SetInt(c.key, 5);
  OpenFromMenu();
  EXPECT_EQ(Sprite(name), c.offSprite) << "a value the game never writes is off";
}

INSTANTIATE_TEST_SUITE_P(Switches, SettingsSwitchTest,
                         ::testing::Values(SwitchCase{"AutoMove", "autoMove", "Automatic moves",
                                                      "button_auto_off", "button_auto_on"},
                                           SwitchCase{"FastComputer", "fastComputer",
                                                      "Fast computer", "button_fast_off",
                                                      "button_fast_on"}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) {
                           // Names each instance after its object. GoogleTest needs these names to
                           // be unique and made of letters, digits or underscores.
                           return std::string(info.param.object);
                         });

TEST_F(SettingsTest, ASwitchTurnedOnHereTakesEffectInTheNextMatch) {
  OpenFromMenu();
  Tap("Canvas/AutoMove");
  Tap("Canvas/Close");
  session->RunFrames(1);
  ASSERT_TRUE(session->Tap("MainMenu.playButton"));
  session->RunFrames(2);
  ASSERT_EQ(session->engine().CurrentScreen(), 2);
  // Queued before the tap, so that the throw takes this 6 and not a random face, which could leave
  // all four tokens in the yard.
  session->engine().Rand().Queue(1, 7, 6);
  ASSERT_TRUE(session->Tap("Game.diceButtons[0]"));
  session->RunSeconds(1.0);
  nlohmann::json game = session->Dump("game").value();
  EXPECT_TRUE(game["tokens"][0][0]["isOnBoard"].get<bool>())
      << "a six with all four in the yard moves one by itself";
}

}  // namespace
}  // namespace homeward
