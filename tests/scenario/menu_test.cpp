/*
 * Runs the main menu in a headless session and checks what a player would see, hear and find
 * stored. A typical test puts preferences in place, opens screen 0, queues taps, typed text or the
 * back key, and runs frames so that they take effect. It then compares four sources: the screen's
 * objects, the menu's JSON dump, the preference store and the trace of events. The fixture owns
 * the session that these share, and tests that try several starting states replace it between
 * cases. Further tests follow the music and sound players across screen changes and host the menu
 * as a browser page does.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "effects/menu_music_singleton.h"
#include "effects/sound_singleton.h"
#include "persistence/settings_keys.h"
#include "platform/store/memory_preference_store.h"
#include "support/test_session.h"

namespace homeward {
namespace {

using testing::LinesOf;
using testing::MakeSession;

// One frame is the slack given to the measured quit delay, because a wait can be seen to have
// ended only when a frame runs.
constexpr double kFrame = 1.0 / 60.0;

// The helpers look everything up anew on each call, so they follow a change of screen or session.
// The references they hand out do not: objects end with their screen or session, so take them
// again after Restart or after another screen has loaded.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override { session = MakeSession(); }
  // Engines register their services for their lifetime, one after another, so the old run
  // ends before the next begins.
  void Restart() {
    // Assignment alone would not do: its right side is evaluated first, so the new session would
    // be built while the old one was still alive.
    session.reset();
    session = MakeSession();
  }

  // Put preferences in place before calling this. The menu reads them as it opens, and its first
  // start also writes one, the language.
  void OpenMenu() {
    session->LoadScreen(0);
    session->RunFrames(1);
  }
  // A selector is either a behaviour's field, such as MainMenu.inputFields[1], or a path, such as
  // Canvas/Seats/Seat2/Name. Both can lead to the same object: text typed into that field is
  // traced under that path. Indexes count seats from 0, while paths and preference keys count them
  // from 1.
  GameObject& Object(const std::string& selector) {
    GameObject* object = session->Select(selector);
    EXPECT_NE(object, nullptr) << selector;
    return *object;
  }
  // Tells whether the object is active, not how it is drawn. An image's Enabled flag, sprite and
  // fading have to be checked separately.
  bool Shown(const std::string& selector) { return Object(selector).ActiveInHierarchy(); }
  TextInput& Field(int seat) {
    return *Object("MainMenu.inputFields[" + std::to_string(seat) + "]").input();
  }
  // A seat without a name of its own has empty text and carries its default name as the hint, so a
  // test of names needs both NameField and NameHint.
  std::string NameField(int seat) { return Field(seat).Text(); }
  std::string NameHint(int seat) { return Field(seat).Hint(); }
  // The dump is a copy of the moment. Take it again after a tap, since one kept in a variable does
  // not follow the menu.
  nlohmann::json Menu() { return session->Dump("menu").value(); }
  PreferenceStore& Prefs() { return session->Prefs(); }
  // Counts from the start of the session or from the last Trace().Clear(). Tests that care about a
  // single step clear the trace just before it.
  size_t Lines(std::string_view kind, std::string_view object = {}) {
    return LinesOf(*session, kind, object).size();
  }
  // The clips the sound player was started with, in order.
  std::vector<std::string> SoundsPlayed() {
    // The filter on the object Sound keeps the menu music out of the list, as that is played by
    // the object Music.
    std::vector<std::string> clips;
    for (const auto& line : LinesOf(*session, "audioPlay", "Sound")) clips.push_back(line["clip"]);
    return clips;
  }
  // Copies the whole store, so that comparing two results shows a key added, deleted or changed in
  // between.
  std::vector<std::pair<std::string, PreferenceStore::Value>> StoredValues() {
    std::vector<std::pair<std::string, PreferenceStore::Value>> values;
    for (const PreferenceStore::Entry& entry : Prefs().All())
      values.emplace_back(entry.key, entry.value);
    return values;
  }
  // Kinds are 0 for pc, 1 for ai and 2 for none. They are written unchecked, which lets tests
  // store damaged kinds such as 7 or -4.
  void StoreRoster(const std::array<int, 4>& kinds) {
    for (int seat = 0; seat < 4; ++seat) {
      Prefs().SetInt("P" + std::to_string(seat + 1) + "_Type", kinds[static_cast<size_t>(seat)]);
    }
  }
  // Writes the match but no seat kinds, so the menu shows the default roster with it unless
  // StoreRoster is called too. Tests depend on some of the values: diceSave must still be 3516
  // after the page is left, and finishedTokens must still be 0010 after a new game.
  void StoreSavedMatch() {
    Prefs().SetInt("currentPlayer", 1);
    Prefs().SetInt("diceSave", 3516);
    Prefs().SetString("isOnBoard", "1000100011000000");
    Prefs().SetString("didPass6", "0000100011000000");
    Prefs().SetString("isHome", "0000000011000000");
    Prefs().SetString("isInFinish", "0000000001000000");
    Prefs().SetString("finishedTokens", "0010");
    Prefs().SetString("currentStepIndex", "07999999401599999999999999999999");
    Prefs().SetString("stepCount", "05000000250000004950000000000000");
    Prefs().SetString("homeIndex", "9999999925999999");
  }

  // The fixture outlives the test body. A test whose session uses a store local to that body must
  // therefore reset this before the store goes out of scope.
  std::unique_ptr<HeadlessSession> session;
};

TEST_F(MenuTest, AFreshInstallShowsTheDefaultRosterInTheDeviceLanguage) {
  // Set before the menu opens, since its first start takes over the device language and stores it
  // as 1, German, which the words below then show.
  session->Language().Set("German", SystemLanguage::English);
  OpenMenu();

  EXPECT_EQ(Prefs().GetInt("language"), 1) << "the first start stores the device language";
  nlohmann::json menu = Menu();
  EXPECT_EQ(menu["playerTypes"], nlohmann::json({0, 1, 1, 1}));
  EXPECT_EQ(menu["PCsCount"], 1);
  EXPECT_EQ(menu["AIsCount"], 3);
  EXPECT_EQ(menu["currentLanguage"], 1);
  EXPECT_EQ(menu["showingQuitDialog"], false);
  EXPECT_EQ(menu["timeScale"], 1.0);
  for (int seat = 0; seat < 4; ++seat) {
    EXPECT_EQ(NameField(seat), "") << "the default name is no name of the players' own";
    EXPECT_EQ(NameHint(seat), "Spieler " + std::to_string(seat + 1));
    EXPECT_TRUE(Field(seat).Interactable());
    const std::string row = "Canvas/Seats/Seat" + std::to_string(seat + 1);
    EXPECT_TRUE(Shown(row + "/Kind"));
    EXPECT_FALSE(Shown(row + "/None"));
    EXPECT_EQ(Object(row + "/Kind").image()->Sprite(), seat == 0 ? "kind_pc" : "kind_ai");
    EXPECT_TRUE(Object(row + "/Kind").image()->Enabled());
  }
  EXPECT_TRUE(Shown("MainMenu.playButton"));
  EXPECT_FALSE(Shown("MainMenu.continueButton"));
  EXPECT_FALSE(Shown("MainMenu.newGameButton"));
  EXPECT_FALSE(Shown("MainMenu.screenBlackout"));
  EXPECT_EQ(Object("MainMenu.playText").text()->Text(), "SPIELEN");
  EXPECT_EQ(Object("MainMenu.continueText").text()->Text(), "Fortsetzen");
  EXPECT_EQ(Object("MainMenu.newGameText").text()->Text(), "Neues Spiel");
  EXPECT_EQ(Object("MainMenu.quitText").text()->Text(), "Spiel beenden?");
  EXPECT_EQ(Object("MainMenu.yesText").text()->Text(), "Ja");
  EXPECT_EQ(Object("MainMenu.noText").text()->Text(), "Nein");
  EXPECT_EQ(menu["music"]["playing"], true);
  EXPECT_EQ(menu["music"]["muted"], false);
  EXPECT_EQ(menu["music"]["clip"], "menu_music");
  EXPECT_EQ(menu["sound"]["muted"], false);
}

TEST_F(MenuTest, EveryEntranceComesFromTheSideDrawnForThisOpening) {
  for (int draw : {0, 1}) {
    Restart();
    // Queued before the menu opens, because the opening uses it up, and the one value decides for
    // all six parts. A 0 sets fromRight on each of them and leaves six trace lines. A 1 leaves the
    // flags at false, so nothing is traced, and the loop over the parts below is what checks that
    // case.
    session->engine().Rand().Queue(0, 2, draw);
    OpenMenu();
    const auto flags = LinesOf(*session, "animBool");
    ASSERT_EQ(flags.size(), draw == 0 ? 6U : 0U) << "each of the six parts, or none";
    for (const auto& flag : flags) {
      EXPECT_EQ(flag["parameter"], "fromRight");
      EXPECT_EQ(flag["value"], true);
    }
    for (const char* part : {"Canvas/Logo", "Canvas/Seats", "Canvas/Actions", "Canvas/Settings",
                             "Canvas/Rules", "Canvas/Online"}) {
      EXPECT_EQ(Object(part).animator()->GetBool("fromRight"), draw == 0) << part;
    }
  }
}

TEST_F(MenuTest, PlayingWithoutAMusicKeyGivesNoGameStartSound) {
  struct Case {
    std::optional<int> music;
    bool gameStartSound;
  };
  // A missing key and a stored 1 both let the menu music play, yet they differ here: the start
  // sound is heard only with the 1. The missing key therefore needs a case of its own.
  for (const Case& c : {Case{std::nullopt, false}, Case{1, true}, Case{0, false}}) {
    Restart();
    if (c.music) Prefs().SetInt("music", *c.music);
    OpenMenu();
    ASSERT_TRUE(session->Tap("MainMenu.playButton"));
    session->RunFrames(1);
    const std::vector<std::string> sounds = SoundsPlayed();
    // Looks at the last sound, as others may come before it. The test for an empty list comes
    // first because back() on an empty vector is undefined.
    EXPECT_EQ(!sounds.empty() && sounds.back() == "game_start", c.gameStartSound)
        << c.music.value_or(-1);
    // The clip is put into the player in all three cases, even where it is not heard, so the clip
    // alone does not show that a sound was played.
    EXPECT_EQ(session->engine().Find("Sound")->audio()->Clip(), "game_start");
  }
}

// The rosters before and after are given whole, so that a tap which disturbs another seat fails as
// well. The two words are the kinds as the menu's log names them.
struct CycleCase {
  std::array<int, 4> before;
  int seat;
  std::array<int, 4> after;
  const char* kindBefore;
  const char* kindAfter;
};

class SeatKindCycleTest : public MenuTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(SeatKindCycleTest, TheTappedSeatTakesItsNextKind) {
  const CycleCase& c = GetParam();
  StoreRoster(c.before);
  OpenMenu();
  const std::string seat = std::to_string(c.seat);
  const int kind = c.before[static_cast<size_t>(c.seat)];
  // An empty seat shows a different button from a pc or ai seat, and the tap has to go to the one
  // on show. A damaged kind such as 7 is not 2, so it is tapped through playerTypeButton.
  ASSERT_TRUE(session->Tap((kind == 2 ? "MainMenu.noneButton[" : "MainMenu.playerTypeButton[") +
                           seat + "]"));
  session->RunFrames(1);

  nlohmann::json menu = Menu();
  EXPECT_EQ(menu["playerTypes"], nlohmann::json(c.after));
  int pcs = 0;
  int ais = 0;
  // The expected counts are worked out from the roster after the tap: {0, 0, 2, 2} gives two pcs
  // and no ais. A count the menu failed to update shows up here.
  for (int type : c.after) {
    pcs += type == 0 ? 1 : 0;
    ais += type == 1 ? 1 : 0;
  }
  EXPECT_EQ(menu["PCsCount"], pcs);
  EXPECT_EQ(menu["AIsCount"], ais);
  // The tap itself stores the kind of the tapped seat. Other seats can still be without a key
  // then: ClosingTheWindowStoresTheNamesAndSeatKindsAsLeft finds P1_Type missing after a tap on
  // seat 3.
  EXPECT_EQ(Prefs().GetInt("P" + std::to_string(c.seat + 1) + "_Type"),
            c.after[static_cast<size_t>(c.seat)]);

  const int now = c.after[static_cast<size_t>(c.seat)];
  EXPECT_EQ(Shown("MainMenu.playerTypeButton[" + seat + "]"), now != 2);
  EXPECT_EQ(Shown("MainMenu.noneButton[" + seat + "]"), now == 2);
  if (now != 2) {
    EXPECT_EQ(Object("MainMenu.playerTypeButton[" + seat + "]").image()->Sprite(),
              now == 0 ? "kind_pc" : "kind_ai");
  }

  const auto logs = LinesOf(*session, "log");
  // Three lines are expected in every case, also where the seat keeps its kind.
  ASSERT_EQ(logs.size(), 3U);
  EXPECT_EQ(logs[0]["line"], "PLAYER ID " + seat);
  EXPECT_EQ(logs[1]["line"], std::string("PLAYER type before ") + c.kindBefore);
  EXPECT_EQ(logs[2]["line"], std::string("PLAYER type after ") + c.kindAfter);
  for (const auto& log : logs) {
    // value() with a default makes a log line without a priority fail the comparison instead of
    // throwing.
    EXPECT_EQ(log.value("priority", ""), "debug") << "development detail, not for the terminal";
  }
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"menu_click"})
      << "the click sounds also when nothing changes";
}

// A tap leads from pc to ai, from ai to none and from none to pc, unless the step would leave no
// pc or fewer than two seats in the match. In {0, 1, 2, 2} seat 1 cannot become empty, as one seat
// would remain, so it goes on to pc. In {1, 0, 2, 2} seat 1 is the last pc and stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Table, SeatKindCycleTest,
    ::testing::Values(
        CycleCase{{0, 1, 1, 1}, 0, {0, 1, 1, 1}, "pc", "pc"},  // the only pc seat stays
        CycleCase{{0, 1, 1, 1}, 1, {0, 2, 1, 1}, "ai", "none"},
        CycleCase{{0, 1, 2, 2}, 1, {0, 0, 2, 2}, "ai", "pc"},  // two seats must stay in
        CycleCase{{0, 0, 2, 2}, 0, {1, 0, 2, 2}, "pc", "ai"},
        CycleCase{{1, 0, 2, 2}, 1, {1, 0, 2, 2}, "pc", "pc"},
        CycleCase{{0, 2, 1, 1}, 1, {0, 0, 1, 1}, "none", "pc"},
        CycleCase{{0, 0, 1, 2}, 2, {0, 0, 2, 2}, "ai", "none"},
        CycleCase{{2, 2, 0, 1}, 0, {0, 2, 0, 1}, "none", "pc"},
        // A kind the game never writes is damaged and reads as the missing key's pc.
        CycleCase{{0, 1, 7, 1}, 2, {0, 1, 1, 1}, "pc", "ai"}));

// From {0, 1, 1, 1} the first two taps empty seats 1 and 2, giving {0, 2, 2, 1}. Emptying seat 3
// as well would leave one seat in the match, so the third tap makes it a pc and the roster ends as
// {0, 2, 2, 0}.
TEST_F(MenuTest, TappingSeatsOneTwoThreeFromTheStartingRosterEndsOnPc) {
  OpenMenu();
  for (int seat : {1, 2, 3}) {
    ASSERT_TRUE(session->Tap("MainMenu.playerTypeButton[" + std::to_string(seat) + "]"));
    session->RunFrames(1);
  }
  EXPECT_EQ(Menu()["playerTypes"], nlohmann::json({0, 2, 2, 0}));
}

TEST_F(MenuTest, NoSeriesOfTapsLeavesFewerThanOnePcOrTwoSeatsInTheMatch) {
  OpenMenu();
  // The C++ standard fixes the numbers this generator gives for a seed, and the remainder is taken
  // by hand below, so the same 300 taps are made with every standard library. A distribution class
  // would not promise that.
  std::mt19937 pick(7);
  for (int tap = 0; tap < 300; ++tap) {
    const int seat = static_cast<int>(pick() % 4);
    // Read before each tap, as the previous one may have changed which of the seat's two buttons
    // is on show.
    const int kind = Menu()["playerTypes"][static_cast<size_t>(seat)];
    ASSERT_TRUE(session->Tap(
        std::string(kind == 2 ? "MainMenu.noneButton[" : "MainMenu.playerTypeButton[") +
        std::to_string(seat) + "]"));
    session->RunFrames(1);
    nlohmann::json menu = Menu();
    const int pcs = menu["PCsCount"];
    const int ais = menu["AIsCount"];
    ASSERT_GE(pcs, 1) << "after tap " << tap;
    ASSERT_GE(pcs + ais, 2) << "after tap " << tap;
  }
}

TEST_F(MenuTest, AKindTheGameNeverWritesIsDamagedAndReadsAsAMissingKey) {
  StoreRoster({0, 1, 5, 1});
  OpenMenu();
  EXPECT_TRUE(Shown("MainMenu.playerTypeButton[2]"));
  EXPECT_TRUE(Object("MainMenu.playerTypeButton[2]").image()->Enabled());
  EXPECT_EQ(Object("MainMenu.playerTypeButton[2]").image()->Sprite(), "kind_pc");
  EXPECT_FALSE(Shown("MainMenu.noneButton[2]"));
  // The 5 reads as pc, so {0, 1, 5, 1} counts as {0, 1, 0, 1}: two of each.
  EXPECT_EQ(Menu()["PCsCount"], 2);
  EXPECT_EQ(Menu()["AIsCount"], 2);

  // A damaged first seat gives the fresh roster, as a missing one does.
  Restart();
  // The three stored 2s are ignored too: without a usable kind for the first seat the whole
  // default roster is taken, not just its first entry.
  StoreRoster({-4, 2, 2, 2});
  OpenMenu();
  EXPECT_EQ(Menu()["playerTypes"], nlohmann::json({0, 1, 1, 1}));
}

TEST_F(MenuTest, AStoredFirstKindMakesMissingKindsPc) {
  // Seats 3 and 4 have no key. Because the first seat's kind is stored they become pc, not the ai
  // that the default roster would give them.
  Prefs().SetInt("P1_Type", 1);
  Prefs().SetInt("P2_Type", 0);
  OpenMenu();
  EXPECT_EQ(Menu()["playerTypes"], nlohmann::json({1, 0, 0, 0}));
}

TEST_F(MenuTest, CustomNamesStayAcrossALanguageChangeWhileDefaultNamesFollowIt) {
  OpenMenu();
  ASSERT_TRUE(session->Type("MainMenu.inputFields[0]", "Ann"));
  session->RunFrames(1);
  ASSERT_TRUE(session->Tap("MainMenu._settingsButton"));
  session->RunFrames(1);
  ASSERT_EQ(session->engine().CurrentScreen(), 1);
  EXPECT_EQ(Prefs().GetString("P1_Name"), "Ann");
  for (const char* key : {"P2_Name", "P3_Name", "P4_Name"}) {
    EXPECT_FALSE(Prefs().HasKey(key)) << "a default name is never stored: " << key;
  }

  ASSERT_TRUE(session->Tap("SettingsMenu.settingsButtons[1]"));  // right arrow: German
  session->RunFrames(1);
  ASSERT_TRUE(session->Tap("Canvas/Close"));
  session->RunFrames(2);
  ASSERT_EQ(session->engine().CurrentScreen(), 0);
  // The typed name is the field's text and stays. The default names were not stored, so the
  // reopened menu makes them anew in German, and this includes the hint behind the custom name.
  EXPECT_EQ(NameField(0), "Ann");
  EXPECT_EQ(NameHint(0), "Spieler 1");
  EXPECT_EQ(NameField(1), "");
  EXPECT_EQ(NameHint(1), "Spieler 2");
  EXPECT_EQ(NameHint(3), "Spieler 4");
}

TEST_F(MenuTest, NamesAreStoredOnlyWhenTheyDifferFromTheDefault) {
  struct Case {
    const char* typed;
    const char* stored;
    const char* shownNextTime;
  };
  // Each case starts with Ann stored. Typing the default name leaves Ann in the store, while an
  // empty or blank field stores an empty string over it. The last name has 14 code points, of
  // which 12 are kept; those take 17 bytes in UTF-8, so a limit counted in bytes would cut it
  // shorter.
  const Case cases[] = {
      {"Player 1", "Ann", "Ann"},  // back to the default: the stored name stays in force
      {"", "", ""},                // an emptied field clears the name: the hint shows again
      {"   ", "", ""},             // and so does one of spaces alone
      {"Bea", "Bea", "Bea"},
      {"Ünal Åsa Żółw!", "Ünal Åsa Żół", "Ünal Åsa Żół"},  // twelve code points at most
  };
  for (const Case& c : cases) {
    Restart();
    Prefs().SetString("P1_Name", "Ann");
    OpenMenu();
    ASSERT_EQ(NameField(0), "Ann");
    ASSERT_TRUE(session->Type("MainMenu.inputFields[0]", c.typed));
    session->RunFrames(1);
    // Going to the settings screen is one of the ways out of the menu, and the names are stored on
    // the way.
    ASSERT_TRUE(session->Tap("MainMenu._settingsButton"));
    session->RunFrames(1);
    EXPECT_EQ(Prefs().GetString("P1_Name"), c.stored) << c.typed;
    session->engine().LoadScreen(0);
    session->RunFrames(2);
    EXPECT_EQ(NameField(0), c.shownNextTime) << c.typed;
  }
}

// Every seat says what it is in words; a computer's seat shows the strength the settings
// screen chose, and an empty seat's name field stays, faded, and takes no typing.
TEST_F(MenuTest, EachSeatNamesItsKindAndAComputersSeatItsStrength) {
  struct Case {
    std::optional<int> level;
    std::string levelName;
    std::string pips;
  };
  // A missing level and one out of range, here 7, both show as the lowest, with its name and its
  // picture. The names are German because language 1 is stored below.
  const Case cases[] = {{std::nullopt, "Leicht", "level_pips_0"},
                        {1, "Mittel", "level_pips_1"},
                        {2, "Schwer", "level_pips_2"},
                        {7, "Leicht", "level_pips_0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelName);
    Restart();
    Prefs().SetInt("language", 1);
    if (c.level) Prefs().SetInt("computerLevel", *c.level);
    OpenMenu();
    EXPECT_EQ(Object("Canvas/Seats/Seat1/Kind/Label").text()->Text(), "Person");
    EXPECT_FALSE(Shown("Canvas/Seats/Seat1/Name/Strength"));
    for (int seat = 1; seat < 4; ++seat) {
      const std::string row = "Canvas/Seats/Seat" + std::to_string(seat + 1);
      EXPECT_EQ(Object(row + "/Kind/Label").text()->Text(), "Computer");
      EXPECT_TRUE(Shown(row + "/Name/Strength"));
      EXPECT_EQ(Object(row + "/Name/Strength/Level").text()->Text(), c.levelName);
      EXPECT_EQ(Object(row + "/Name/Strength/Pips").image()->Sprite(), c.pips);
    }
  }

  // Seat 2 goes from computer to empty and back to a person's seat.
  ASSERT_TRUE(session->Tap("MainMenu.playerTypeButton[1]"));
  session->RunFrames(1);
  // The session is still that of the last case above, hence the German word. Its roster is the
  // default one, so seat 2 was an ai and one tap empties it.
  EXPECT_TRUE(Shown("Canvas/Seats/Seat2/None/Label"));
  EXPECT_EQ(Object("Canvas/Seats/Seat2/None/Label").text()->Text(), "Leer");
  EXPECT_FALSE(Shown("Canvas/Seats/Seat2/Name/Strength"));
  EXPECT_TRUE(Shown("MainMenu.inputFields[1]"));
  EXPECT_FALSE(Field(1).Interactable()) << "nobody sits at an empty seat to be named";
  EXPECT_LT(Object("MainMenu.inputFields[1]").image()->GetColor().a, 0.6F);
  session->Trace().Clear();
  // Type still succeeds on a field that takes no input. What shows the refusal is the text staying
  // empty and the textIgnored line in the trace.
  ASSERT_TRUE(session->Type("MainMenu.inputFields[1]", "Ghost"));
  session->RunFrames(1);
  EXPECT_EQ(NameField(1), "");
  EXPECT_EQ(Lines("textIgnored", "Canvas/Seats/Seat2/Name"), 1U);

  // An empty seat's next kind is pc, so this one tap makes the field usable and fully opaque
  // again.
  ASSERT_TRUE(session->Tap("MainMenu.noneButton[1]"));
  session->RunFrames(1);
  EXPECT_EQ(Object("Canvas/Seats/Seat2/Kind/Label").text()->Text(), "Person");
  EXPECT_TRUE(Field(1).Interactable());
  EXPECT_EQ(Object("MainMenu.inputFields[1]").image()->GetColor().a, 1.0F);
  ASSERT_TRUE(session->Type("MainMenu.inputFields[1]", "Nele"));
  session->RunFrames(1);
  EXPECT_EQ(NameField(1), "Nele");
}

// What a field does not take is not dropped without a word: the line under the field says why
// for two seconds, in the place of the computer's strength, which then comes back.
TEST_F(MenuTest, AFieldThatTakesLessThanWasTypedSaysWhyForAMoment) {
  OpenMenu();
  const std::string notice = "Canvas/Seats/Seat2/Name/Notice";
  const std::string strength = "Canvas/Seats/Seat2/Name/Strength";
  ASSERT_TRUE(session->Type("MainMenu.inputFields[1]", "Bartholomew K"));
  session->RunFrames(1);
  // The input has 13 characters and the twelfth is the space, which stays in the field as typed.
  EXPECT_EQ(NameField(1), "Bartholomew ");
  EXPECT_EQ(Lines("refused", "Canvas/Seats/Seat2/Name"), 1U);
  EXPECT_TRUE(Shown(notice));
  EXPECT_EQ(Object(notice).text()->Text(), "12 characters at most");
  EXPECT_FALSE(Shown(strength));
  EXPECT_FALSE(Shown("Canvas/Seats/Seat3/Name/Notice")) << "only the field typed into says so";

  session->RunSeconds(1.5);
  EXPECT_TRUE(Shown(notice));
  // A character no font draws, refused by the backend half-way: the word changes and stays its
  // own two seconds.
  session->engine().QueueRefusal(Object("MainMenu.inputFields[1]").Ref(), TextRefusal::Undrawable);
  session->RunFrames(1);
  EXPECT_EQ(Object(notice).text()->Text(), "This character cannot be shown");
  // The first notice began at about 0 s and would end at 2 s; the second began at about 1.5 s. The
  // check after this second falls at about 2.5 s, past the first one's end but within the second's
  // time. After another 1.1 s, at about 3.6 s, the second has ended as well.
  session->RunSeconds(1.0);
  EXPECT_TRUE(Shown(notice)) << "the first notice's end does not take the second away";
  session->RunSeconds(1.1);
  EXPECT_FALSE(Shown(notice));
  EXPECT_TRUE(Shown(strength));

  ASSERT_TRUE(session->Type("MainMenu.inputFields[1]", "Bart"));
  session->RunSeconds(3.0);
  // The two are the name that was too long and the character refused above, so the short name has
  // added none.
  EXPECT_EQ(Lines("refused"), 2U) << "a name within the limit is taken whole";
}

TEST_F(MenuTest, ASavedMatchOffersContinueAndNewGameInsteadOfPlay) {
  StoreSavedMatch();
  OpenMenu();
  EXPECT_FALSE(Shown("MainMenu.playButton"));
  EXPECT_TRUE(Shown("MainMenu.continueButton"));
  EXPECT_TRUE(Shown("MainMenu.newGameButton"));
  for (int seat = 0; seat < 4; ++seat) {
    EXPECT_TRUE(Shown("MainMenu.inputFields[" + std::to_string(seat) + "]"))
        << "the names show whose match it is";
    EXPECT_FALSE(Field(seat).Interactable()) << "names cannot change under a saved match";
    // No kinds are stored here, so the default roster applies. It has no empty seat, which is why
    // all four seats show this button.
    EXPECT_TRUE(Shown("MainMenu.playerTypeButton[" + std::to_string(seat) + "]"));
  }
}

// With a saved match the menu shows the match's seats: their names as the players gave them (the
// others by their default names) and their kinds, in words too, with the computer's strength.
TEST_F(MenuTest, ASavedMatchShowsTheNamesAndKindsOfItsSeats) {
  StoreSavedMatch();
  StoreRoster({Core::pc, Core::ai, Core::none, Core::pc});
  Prefs().SetString("P1_Name", "Mia");
  // A name of spaces alone is shown as if there were none: empty text with the default name as the
  // hint. The stored spaces themselves must survive, which the end of the test checks.
  Prefs().SetString("P2_Name", "  ");
  Prefs().SetString("P4_Name", "Opa");
  Prefs().SetInt("computerLevel", 2);
  OpenMenu();
  const std::array<std::string, 4> names{"Mia", "", "", "Opa"};
  const std::array<std::string, 4> kinds{"Person", "Computer", "Empty", "Person"};
  for (int seat = 0; seat < 4; ++seat) {
    SCOPED_TRACE(seat);
    const std::string row = "Canvas/Seats/Seat" + std::to_string(seat + 1);
    EXPECT_EQ(NameField(seat), names[static_cast<size_t>(seat)]);
    EXPECT_EQ(NameHint(seat), "Player " + std::to_string(seat + 1));
    // The words for an empty seat hang under another object than those for a person or computer,
    // so the path has to be chosen by kind.
    const bool empty = seat == 2;
    EXPECT_EQ(Object(row + (empty ? "/None/Label" : "/Kind/Label")).text()->Text(),
              kinds[static_cast<size_t>(seat)]);
    EXPECT_TRUE(Object(row + (empty ? "/None/Label" : "/Kind/Label")).ActiveInHierarchy());
    EXPECT_EQ(Shown(row + "/Name/Strength"), seat == 1);
  }
  EXPECT_EQ(Object("Canvas/Seats/Seat2/Name/Strength/Level").text()->Text(), "Hard");
  EXPECT_EQ(Object("Canvas/Seats/Seat2/Name/Strength/Pips").image()->Sprite(), "level_pips_2");
  // Continuing keeps every name as it was stored.
  ASSERT_TRUE(session->Tap("MainMenu.continueButton"));
  session->RunFrames(1);
  EXPECT_EQ(Prefs().GetString("P1_Name"), "Mia");
  EXPECT_EQ(Prefs().GetString("P2_Name"), "  ");
  EXPECT_FALSE(Prefs().HasKey("P3_Name"));
}

TEST_F(MenuTest, NewGameDeletesTheSavedMatchButItsFinishedCountsAndReopensThePlayLayout) {
  StoreSavedMatch();
  OpenMenu();
  ASSERT_TRUE(session->Tap("MainMenu.newGameButton"));
  session->RunFrames(1);
  // Cleared after the question has opened, so that the deletions, the screen load and the sounds
  // counted below belong to the yes alone.
  session->Trace().Clear();
  ASSERT_TRUE(session->Tap("Canvas/NewGameYes"));
  session->RunFrames(2);

  std::vector<std::string> deleted;
  for (const auto& line : LinesOf(*session, "prefDelete")) deleted.push_back(line["key"]);
  // Comparing the whole list fixes the order too and fails on one key more or less.
  // StoreSavedMatch writes ten keys; these are nine of them, and finishedTokens is the one left.
  EXPECT_EQ(deleted, (std::vector<std::string>{"currentPlayer", "diceSave", "isOnBoard", "didPass6",
                                               "isHome", "isInFinish", "currentStepIndex",
                                               "stepCount", "homeIndex"}));
  EXPECT_EQ(Prefs().GetString("finishedTokens"), "0010");
  EXPECT_EQ(session->engine().CurrentScreen(), 0);
  EXPECT_EQ(Lines("screen"), 1U);
  EXPECT_TRUE(Shown("MainMenu.playButton"));
  EXPECT_FALSE(Shown("MainMenu.continueButton"));
  EXPECT_TRUE(Shown("MainMenu.IField1"));
  EXPECT_TRUE(SoundsPlayed().empty()) << "yes to a new game plays no click";
  // StoreSavedMatch writes no kinds, so these keys can only have come from the menu, which stores
  // the roster before it opens again.
  for (const char* key : {"P1_Type", "P2_Type", "P3_Type", "P4_Type"}) {
    EXPECT_TRUE(Prefs().HasKey(key)) << key;
  }
}

TEST_F(MenuTest, NewGameAsksFirstAndNoOrTheBackKeyKeepTheSavedMatchAsItWas) {
  for (const bool byBackKey : {false, true}) {
    Restart();
    StoreSavedMatch();
    OpenMenu();
    // Taken after the menu has opened, because the opening may itself store a value, such as the
    // language on a first start. Taken earlier, the comparison below would fail for that reason
    // alone.
    const auto before = StoredValues();
    ASSERT_TRUE(session->Tap("MainMenu.newGameButton"));
    session->RunFrames(1);
    EXPECT_EQ(Menu()["showingNewGameDialog"], true);
    EXPECT_EQ(Object("Canvas/NewGameQuestion").text()->Text(),
              "Start a new game? The saved match will be lost.");
    EXPECT_EQ(Object("Canvas/NewGameYes/Label").text()->Text(), "Yes");
    EXPECT_EQ(Object("Canvas/NewGameNo/Label").text()->Text(), "No");
    for (const char* shown : {"MainMenu.screenBlackout", "Canvas/NewGameQuestion",
                              "Canvas/NewGameNo", "Canvas/NewGameYes"}) {
      EXPECT_TRUE(Shown(shown)) << shown;
    }
    EXPECT_FALSE(Shown("MainMenu.continueButton"));
    EXPECT_FALSE(Shown("MainMenu.newGameButton"));
    EXPECT_FALSE(Shown("MainMenu.IField2")) << "the question stands where the names were";
    EXPECT_FALSE(Object("MainMenu._settingsButton").button()->Interactable());
    EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"menu_click"});

    if (byBackKey) {
      session->engine().QueueBack();
    } else {
      ASSERT_TRUE(session->Tap("Canvas/NewGameNo"));
    }
    session->RunFrames(2);
    EXPECT_EQ(Menu()["showingNewGameDialog"], false);
    EXPECT_EQ(Menu()["showingQuitDialog"], false) << "the back key only closes the question";
    EXPECT_EQ(StoredValues(), before) << "nothing stored or deleted";
    // The one load is that of OpenMenu: the question closes within the running menu, without
    // loading the screen again.
    EXPECT_EQ(Lines("screen"), 1U);
    EXPECT_TRUE(Shown("MainMenu.continueButton"));
    EXPECT_TRUE(Shown("MainMenu.newGameButton"));
    EXPECT_FALSE(Shown("MainMenu.playButton"));
    EXPECT_TRUE(Shown("MainMenu.IField2"));
    for (const char* hidden : {"MainMenu.screenBlackout", "Canvas/NewGameQuestion",
                               "Canvas/NewGameNo", "Canvas/NewGameYes"}) {
      EXPECT_FALSE(Shown(hidden)) << hidden;
    }
    EXPECT_TRUE(Object("MainMenu._settingsButton").button()->Interactable());
    // One click for opening the question and one for closing it, whichever way it was closed.
    EXPECT_EQ(SoundsPlayed().size(), 2U);
  }
}

TEST_F(MenuTest, TheNewGameQuestionSpeaksTheMenusLanguage) {
  Prefs().SetInt("language", 3);
  StoreSavedMatch();
  OpenMenu();
  EXPECT_EQ(Object("Canvas/NewGameQuestion").text()->Text(),
            "Commencer une nouvelle partie ? La partie enregistrée sera perdue.");
  EXPECT_EQ(Object("Canvas/NewGameYes/Label").text()->Text(), "Oui");
}

TEST_F(MenuTest, ContinueStoresTheRosterAndOpensTheMatchScreen) {
  StoreSavedMatch();
  OpenMenu();
  ASSERT_TRUE(session->Tap("MainMenu.continueButton"));
  session->RunFrames(1);
  EXPECT_EQ(session->engine().CurrentScreen(), 2);
  // No kinds were stored beforehand, so finding the keys shows that Continue writes the roster
  // before the match screen opens.
  for (const char* key : {"P1_Type", "P2_Type", "P3_Type", "P4_Type"}) {
    EXPECT_TRUE(Prefs().HasKey(key)) << key;
  }
}

TEST_F(MenuTest, TheBackKeyOpensTheQuitDialogOverEitherLayout) {
  for (bool saved : {false, true}) {
    Restart();
    if (saved) StoreSavedMatch();
    OpenMenu();
    session->engine().QueueBack();
    session->RunFrames(1);
    EXPECT_EQ(Menu()["showingQuitDialog"], true);
    for (const char* shown :
         {"MainMenu.screenBlackout", "MainMenu.quitText", "Canvas/QuitNo", "Canvas/QuitYes"}) {
      EXPECT_TRUE(Shown(shown)) << shown;
    }
    for (const char* hidden : {"MainMenu.playButton", "MainMenu.continueButton",
                               "MainMenu.newGameButton", "MainMenu.IField1", "MainMenu.IField4"}) {
      EXPECT_FALSE(Shown(hidden)) << hidden;
    }
    EXPECT_FALSE(Object("MainMenu._settingsButton").button()->Interactable());
    EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"menu_click"});

    // The same key closes the dialog again and must bring back the layout that was there before,
    // which is why the checks below depend on saved.
    session->engine().QueueBack();
    session->RunFrames(1);
    EXPECT_EQ(Menu()["showingQuitDialog"], false);
    EXPECT_FALSE(Shown("MainMenu.screenBlackout"));
    EXPECT_FALSE(Shown("MainMenu.quitText"));
    EXPECT_FALSE(Shown("Canvas/QuitYes"));
    EXPECT_EQ(Shown("MainMenu.playButton"), !saved);
    EXPECT_EQ(Shown("MainMenu.continueButton"), saved);
    EXPECT_TRUE(Shown("MainMenu.IField2")) << "the names come back with either layout";
    // The names show in both layouts but can be edited only without a saved match. Closing the
    // dialog must not unlock them.
    EXPECT_EQ(Field(1).Interactable(), !saved);
    EXPECT_TRUE(Object("MainMenu._settingsButton").button()->Interactable());
    EXPECT_EQ(SoundsPlayed().size(), 2U);
  }
}

// The game as a browser page hosts it, on a store the test keeps across its sessions.
std::unique_ptr<HeadlessSession> PageSession(PreferenceStore& store) {
  HeadlessOptions options;
  options.assets = HOMEWARD_ASSETS;
  options.keepTrace = true;
  // The session gets a plain pointer and does not own the store, so the store has to outlive it.
  // The tests below therefore reset the session themselves before their local store is destroyed.
  options.store = &store;
  options.inPage = true;
  options.registerBehaviours = RegisterGameBehaviours;
  return std::make_unique<HeadlessSession>(std::move(options));
}

TEST_F(MenuTest, InAPageTheBackKeyLeavesThePageWithTheRosterStoredAndTheMatchKept) {
  for (bool saved : {false, true}) {
    SCOPED_TRACE(saved ? "a saved match" : "no saved match");
    // The fixture's own session has to end before a page session begins, and Restart cannot be
    // used since it would make an ordinary one.
    session.reset();
    MemoryPreferenceStore store;
    session = PageSession(store);
    if (saved) StoreSavedMatch();
    OpenMenu();
    // A name is typed only without a saved match, as the fields take no input while there is one.
    if (!saved) {
      ASSERT_TRUE(session->Type("MainMenu.inputFields[1]", "Bea"));
      session->RunFrames(1);
    }
    // Seat 3 is an ai in the default roster and becomes empty, with a saved match or without. This
    // is the change that must be found stored after the page is left.
    ASSERT_TRUE(session->Tap("MainMenu.playerTypeButton[2]"));
    session->RunFrames(1);
    session->Trace().Clear();
    session->engine().QueueBack();
    session->RunFrames(1);

    EXPECT_EQ(Lines("leavePage"), 1U) << "back in the browser's history";
    EXPECT_EQ(Menu()["showingQuitDialog"], false) << "no question where quitting means nothing";
    EXPECT_FALSE(Shown("MainMenu.screenBlackout"));
    EXPECT_FALSE(Shown("MainMenu.quitText"));
    EXPECT_EQ(Lines("audioPlay"), 0U);
    EXPECT_FALSE(session->engine().QuitRequested());
    // The request is handed over once: the first call returns it and clears it, so a host that
    // asks again does not leave twice.
    EXPECT_TRUE(session->engine().TakeLeavePage());
    EXPECT_FALSE(session->engine().TakeLeavePage()) << "once";
    EXPECT_EQ(Prefs().GetInt("P3_Type"), Core::none);
    if (!saved) {
      EXPECT_EQ(Prefs().GetString("P2_Name"), "Bea");
    }
    EXPECT_EQ(Prefs().HasKey("diceSave"), saved);
    if (saved) {
      EXPECT_EQ(Prefs().GetInt("diceSave"), 3516);
    }
    // Must come before the end of the loop body, where the store this session points to is
    // destroyed.
    session.reset();
  }
}

TEST_F(MenuTest, InAPageTheBackKeyStillAnswersTheNewGameQuestionFirst) {
  session.reset();
  MemoryPreferenceStore store;
  session = PageSession(store);
  StoreSavedMatch();
  OpenMenu();
  ASSERT_TRUE(session->Tap("MainMenu.newGameButton"));
  session->RunFrames(1);
  ASSERT_EQ(Menu()["showingNewGameDialog"], true);
  session->engine().QueueBack();
  session->RunFrames(1);
  EXPECT_EQ(Menu()["showingNewGameDialog"], false);
  // The key press is used up by closing the question, so it must not count as a wish to leave the
  // page as well.
  EXPECT_EQ(Lines("leavePage"), 0U);
  EXPECT_TRUE(Prefs().HasKey("diceSave"));
  session.reset();
}

TEST_F(MenuTest, TheNoButtonClosesTheDialog) {
  OpenMenu();
  session->engine().QueueBack();
  session->RunFrames(1);
  ASSERT_TRUE(session->Tap("Canvas/QuitNo"));
  session->RunFrames(1);
  EXPECT_EQ(Menu()["showingQuitDialog"], false);
  EXPECT_TRUE(Shown("MainMenu.playButton"));
  EXPECT_FALSE(session->engine().QuitRequested());
}

TEST_F(MenuTest, YesStoresTheRosterAndQuitsAfterThreeTenthsOfASecond) {
  OpenMenu();
  ASSERT_TRUE(session->Type("MainMenu.inputFields[2]", "Cyd"));
  session->engine().QueueBack();
  session->RunFrames(1);
  ASSERT_TRUE(session->Tap("Canvas/QuitYes"));
  // Short of the 0.3 s wait, so the game must not have quit yet. The longer run that follows goes
  // well past it.
  session->RunSeconds(0.2);
  EXPECT_FALSE(session->engine().QuitRequested());
  EXPECT_TRUE(Shown("MainMenu.screenBlackout")) << "the dialog stays during the wait";
  session->RunSeconds(1.0);
  ASSERT_TRUE(session->engine().QuitRequested());

  const auto taps = LinesOf(*session, "tap", "Canvas/QuitYes");
  const auto quits = LinesOf(*session, "quit");
  ASSERT_EQ(taps.size(), 1U);
  ASSERT_EQ(quits.size(), 1U);
  // Measured between the trace's own times for the tap and the quit, not from the 0.2 s and 1.0 s
  // run above. One frame of lateness is allowed, plus a little for rounding.
  EXPECT_NEAR(quits[0]["t"].get<double>() - taps[0]["t"].get<double>(), 0.3, kFrame + 1e-6);
  EXPECT_EQ(Prefs().GetString("P3_Name"), "Cyd");
  EXPECT_TRUE(Prefs().HasKey("P4_Type"));
  // The one click belongs to the back key that opened the dialog.
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"menu_click"}) << "yes plays no click";
}

// The window's close button (and a signal, which the backend turns into the same) is a way out
// of the menu too: a first start's changed seat would otherwise come back as the default roster,
// which the menu reads only when the first seat's kind is stored.
TEST_F(MenuTest, ClosingTheWindowStoresTheNamesAndSeatKindsAsLeft) {
  OpenMenu();
  ASSERT_TRUE(session->Type("MainMenu.inputFields[0]", "Zoe"));
  ASSERT_TRUE(session->Tap("MainMenu.playerTypeButton[2]"));
  session->RunFrames(1);
  // Makes sure that the tap on seat 3 has not already stored the first seat's kind. Otherwise the
  // roster read back below would not show that closing the window stores it.
  ASSERT_FALSE(Prefs().HasKey("P1_Type"));
  // Called directly, with no frame run afterwards, so the storing has to be finished when the call
  // returns.
  session->engine().ApplicationClosing();

  EXPECT_TRUE(session->engine().QuitRequested());
  EXPECT_EQ(Lines("closing"), 1U);
  EXPECT_EQ(Prefs().GetString("P1_Name"), "Zoe");
  // Read back through the function that gives the menu its roster, so this is what the next start
  // would show: seat 3 empty and the others as in the default roster.
  EXPECT_EQ(MenuPlayerTypes(Prefs()), (PlayerTypes{Core::pc, Core::ai, Core::none, Core::ai}));
  EXPECT_FALSE(Prefs().HasKey("P2_Name")) << "default names stay unstored";
}

TEST_F(MenuTest, TheBackKeyDuringTheQuitWaitClosesTheDialogButTheGameStillQuits) {
  OpenMenu();
  session->engine().QueueBack();
  session->RunFrames(1);
  ASSERT_TRUE(session->Tap("Canvas/QuitYes"));
  session->RunFrames(2);
  // The wait for quitting has already begun. Closing the dialog now changes what is shown but does
  // not call the quit off.
  session->engine().QueueBack();
  session->RunFrames(1);
  EXPECT_EQ(Menu()["showingQuitDialog"], false);
  session->RunSeconds(1.0);
  EXPECT_TRUE(session->engine().QuitRequested());
}

TEST_F(MenuTest, TheMenuMusicPlaysOnThroughTheSettingsScreenWithOnePlayer) {
  OpenMenu();
  // Kept to compare identity: after two trips the object found under this name must be the very
  // same one, not a copy that took its place.
  GameObject* player = session->engine().Find("Music").Get();
  ASSERT_NE(player, nullptr);
  for (int trip = 0; trip < 2; ++trip) {
    ASSERT_TRUE(session->Tap("MainMenu._settingsButton"));
    session->RunFrames(2);
    ASSERT_EQ(session->engine().CurrentScreen(), 1);
    ASSERT_TRUE(session->Tap("Canvas/Close"));
    session->RunFrames(2);
    ASSERT_EQ(session->engine().CurrentScreen(), 0);
  }
  EXPECT_EQ(session->engine().Find("Music").Get(), player) << "the first player stays";
  EXPECT_EQ(MenuMusicSingleton::Instance.Get(), player->GetBehaviour<MenuMusicSingleton>());
  EXPECT_TRUE(player->audio()->IsPlaying());
  EXPECT_EQ(Lines("audioPlay", "Music"), 1U) << "no restart";
  EXPECT_EQ(Lines("audioStop", "Music"), 0U);
  // Two trips load four screens, the settings and the menu twice each. Each brings a Music object
  // of its own, which gives way to the one already playing.
  EXPECT_EQ(Lines("destroy", "Music"), 4U) << "each screen's own copy removes itself";
  int players = 0;
  for (const auto& root : session->engine().Survivors()) players += root->Name() == "Music";
  EXPECT_EQ(players, 1);
  EXPECT_EQ(session->engine().ScreenRoots().size(), 2U) << "the screen keeps only its own roots";
}

TEST_F(MenuTest, PlayStopsAndDestroysTheMenuMusicAndTheNextMenuStartsANewOne) {
  OpenMenu();
  // An ObjectRef can still be asked whether its object is alive after that object has been
  // destroyed, which a plain pointer could not answer.
  ObjectRef first = session->engine().Find("Music");
  ASSERT_TRUE(session->Tap("MainMenu.playButton"));
  session->RunFrames(1);
  EXPECT_EQ(session->engine().CurrentScreen(), 2);
  EXPECT_FALSE(first.Alive());
  EXPECT_EQ(Lines("audioStop", "Music"), 1U);
  EXPECT_FALSE(MenuMusicSingleton::Instance) << "a destroyed player counts as absent";
  for (const auto& root : session->engine().Survivors()) EXPECT_NE(root->Name(), "Music");
  ObjectRef sound = session->engine().Find("Sound");
  ASSERT_TRUE(sound.Alive()) << "the sound player lives on";

  session->engine().LoadScreen(0);
  session->RunFrames(1);
  ObjectRef second = session->engine().Find("Music");
  ASSERT_TRUE(second.Alive());
  EXPECT_TRUE(second->audio()->IsPlaying());
  // One start for each of the two menus. The count goes up because the second menu has a new
  // player, in contrast to the trip through the settings, where it stays at one.
  EXPECT_EQ(Lines("audioPlay", "Music"), 2U);
  EXPECT_TRUE(MenuMusicSingleton::Instance);
  EXPECT_EQ(session->engine().Find("Sound"), sound);
}

TEST_F(MenuTest, MusicAndSoundSwitchedOffStayOffWhenTheMenuOpens) {
  Prefs().SetInt("music", 0);
  Prefs().SetInt("sound", 0);
  OpenMenu();
  nlohmann::json menu = Menu();
  EXPECT_EQ(menu["music"]["playing"], false);
  EXPECT_EQ(menu["music"]["muted"], true);
  EXPECT_EQ(menu["sound"]["muted"], true);
  // Music that is switched off is not started at all; being muted alone would still leave a line
  // in the trace.
  EXPECT_EQ(Lines("audioPlay", "Music"), 0U);
}

TEST(MenuPlayers, ANewRunDoesNotSeeThePlayersOfARunThatEnded) {
  {
    // Limited to this block so that the first session is destroyed before the checks on the static
    // instances. The fixture is not used, since its own session would be alive at the same time.
    auto first = MakeSession();
    first->LoadScreen(0);
    first->RunFrames(1);
    ASSERT_TRUE(MenuMusicSingleton::Instance);
    ASSERT_TRUE(SoundSingleton::Instance);
  }
  EXPECT_FALSE(MenuMusicSingleton::Instance);
  EXPECT_FALSE(SoundSingleton::Instance);
  auto second = MakeSession();
  second->LoadScreen(0);
  second->RunFrames(1);
  ASSERT_TRUE(MenuMusicSingleton::Instance);
  // Being set is not enough: the instance must belong to the second session's engine and not be
  // left over from the first.
  EXPECT_EQ(&MenuMusicSingleton::Instance->engine(), &second->engine());
  EXPECT_TRUE(second->engine().Find("Music")->audio()->IsPlaying());
}

}  // namespace
}  // namespace homeward
