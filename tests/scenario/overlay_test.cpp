/*
 * Runs the match screen in a headless session and checks its pause overlay and winner window
 * through shown objects, state dumps, trace lines and stored preferences. The fixture owns one
 * session. Tests write preferences, open the match screen, queue input or tap, and run a frame
 * before reading the outcome. Sound and colour checks read the session's trace, while clock checks
 * compare game time, which stands still during a pause. Tests with several cases restart the
 * session for each one, so pointers taken from the engine hold only until the next restart or
 * screen load.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/core.h"
#include "localization/localization_manager.h"
#include "match/game.h"
#include "persistence/settings_keys.h"
#include "screens/game_ui.h"
#include "support/test_session.h"

namespace homeward {
namespace {

using testing::LinesOf;
using testing::MakeSession;

// One simulated frame in seconds, given to each session, so 120 frames make about 2 seconds.
constexpr double kFrame = 1.0 / 60.0;
constexpr int kMenuScreen = 0;
constexpr int kMatchScreen = 2;
// Parts that must all be visible in a pause and all hidden in play. The first one, the blackout,
// also lies behind the winner window, so it alone does not prove a pause.
const std::array<const char*, 7> kPauseGroup{
    "GameUI.screenBlackout", "GameUI.pauseTextTf",     "GameUI.musicButton", "GameUI.soundButton",
    "GameUI.homeButton",     "GameUI.pausePlayButton", "GameUI.quenzoLogo"};
const std::array<const char*, 3> kWinnerGroup{"GameUI.winnerWindow", "GameUI.winnerNameText",
                                              "GameUI.winsText"};

// The members must stay public: the focus test's lambdas reach them through an OverlayTest
// reference, which protected access would not allow even inside a derived test.
class OverlayTest : public ::testing::Test {
 public:
  void SetUp() override { session = MakeSession(kFrame); }
  // Gives a case of its own a new session within one test. The old session is destroyed before the
  // next is made, so the two never overlap, and everything fetched from the old one is gone.
  void Restart() {
    session.reset();
    session = MakeSession(kFrame);
  }

  // The array position is the seat number, 0 to 3. Call it before Open, so that the match screen
  // finds the roster when it loads.
  void StoreRoster(const std::array<int, 4>& kinds) {
    for (int seat = 0; seat < 4; ++seat) {
      StorePlayerType(Prefs(), seat, kinds[static_cast<size_t>(seat)]);
    }
  }
  // Loads the match screen and runs its first frame.
  void Open() {
    session->LoadScreen(kMatchScreen);
    session->RunFrames(1);
  }
  void Frames(int count = 1) { session->RunFrames(count); }
  // The ASSERT leaves only this helper, not the calling test: a tap that misses is reported with
  // its selector and no frame is run. After a hit, one frame is run so that the caller can check
  // the effect at once.
  void Tap(const std::string& selector) {
    ASSERT_TRUE(session->Tap(selector)) << selector;
    Frames();
  }

  // The selector must match an object of the loaded screen; hidden objects can be selected too,
  // which the checks for hidden parts rely on. EXPECT stands here because a gtest ASSERT cannot
  // return from a function with a result.
  GameObject& Object(const std::string& selector) {
    GameObject* object = session->Select(selector);
    EXPECT_NE(object, nullptr) << selector;
    return *object;
  }
  bool Shown(const std::string& selector) { return Object(selector).ActiveInHierarchy(); }
  std::string Text(const std::string& selector) { return Object(selector).text()->Text(); }
  // Looked up anew on each call, so it follows restarts and screen loads; a reference kept across
  // either would be stale.
  GameUI& Overlay() { return *dynamic_cast<GameUI*>(session->engine().FindBehaviour("GameUI")); }
  // A snapshot by value: a dump held in a variable does not change with later frames, so take a
  // new one after each step.
  nlohmann::json Dump() { return session->Dump("overlay").value(); }
  PreferenceStore& Prefs() { return session->Prefs(); }
  double Now() { return session->engine().Clock().Time(); }
  AudioSource& SoundSource() { return *session->engine().Find("Sound")->audio(); }
  // The clips the sound player was started with, in order.
  std::vector<std::string> SoundsPlayed() {
    // Built from the trace, which keeps its lines across screen loads, so a click made on the
    // match screen can still be read once the menu is up.
    std::vector<std::string> clips;
    for (const auto& line : LinesOf(*session, "audioPlay", "Sound")) clips.push_back(line["clip"]);
    return clips;
  }
  // The game time of the first computer throw, by its dice sound.
  std::optional<double> FirstThrowTime() {
    for (const auto& line : LinesOf(*session, "audioPlay", "Sound")) {
      if (line["clip"] == "dice_roll") return line["t"].get<double>();
    }
    // An empty result means that no dice sound has been played so far, which the tests read as the
    // computer still waiting.
    return std::nullopt;
  }
  // Checks visibility, the dumped state and the last sound together. It needs the pause to be the
  // latest event that played a sound.
  void ExpectPaused(const std::string& way) {
    for (const char* part : kPauseGroup) EXPECT_TRUE(Shown(part)) << way << ": " << part;
    nlohmann::json overlay = Dump();
    EXPECT_EQ(overlay["isPaused"], true) << way;
    EXPECT_EQ(overlay["timeScale"], 0.0) << way;
    // Calling back() on an empty vector is undefined, so the helper stops here if nothing was
    // played.
    ASSERT_FALSE(SoundsPlayed().empty()) << way;
    EXPECT_EQ(SoundsPlayed().back(), "menu_click") << way << ": the pause clicks";
  }
  // Needs the blackout hidden and the clock at full speed, so it cannot be used while the winner
  // window is open, even when no pause is on.
  void ExpectPlaying(const std::string& way) {
    for (const char* part : kPauseGroup) EXPECT_FALSE(Shown(part)) << way << ": " << part;
    nlohmann::json overlay = Dump();
    EXPECT_EQ(overlay["isPaused"], false) << way;
    EXPECT_EQ(overlay["timeScale"], 1.0) << way;
  }

  std::unique_ptr<HeadlessSession> session;
};

// A seat whose name was emptied shows its default name: no seat is ever without a name.
TEST_F(OverlayTest, SeatsOfNobodyAreHiddenAndTheOthersShowTheirNamesAsTyped) {
  StoreLanguageIndex(Prefs(), 1);
  // A kind the game never writes plays as a person's seat.
  StoreRoster({Core::pc, Core::none, Core::ai, 7});
  // Tags, an ampersand, a numbered brace and an emoji would come out changed if the name were
  // parsed, escaped or formatted on its way to the label.
  Prefs().SetString(PlayerNameKey(0), "<b>Zoë</b> & {1} 🎲");
  // This name belongs to the empty seat, so the label must stay blank although a name is stored.
  Prefs().SetString(PlayerNameKey(1), "Nobody");
  Prefs().SetString(PlayerNameKey(2), "");
  Open();

  // Default names count from one: seat 2, with its name emptied, becomes "Spieler 3", and seat 3,
  // with no name stored, becomes "Spieler 4".
  const std::array<std::string, 4> names{"<b>Zoë</b> & {1} 🎲", "", "Spieler 3",
                                         LocalizationManager::i().GetText("Player") + " 4"};
  EXPECT_EQ(names[3], "Spieler 4") << "the default name follows the stored language";
  for (int seat = 0; seat < 4; ++seat) {
    const std::string index = "[" + std::to_string(seat) + "]";
    EXPECT_EQ(Text("GameUI.nameTexts" + index), names[static_cast<size_t>(seat)]) << seat;
    EXPECT_EQ(Shown("GameUI.pRects" + index), seat != 1) << seat;
    EXPECT_EQ(Shown("GameUI.tokenParents" + index), seat != 1) << seat;
  }
  EXPECT_EQ(Overlay().GetPlayerTypes(), (PlayerTypes{Core::pc, Core::none, Core::ai, Core::pc}));
  nlohmann::json overlay = Dump();
  // The dump gives the kinds as numbers: pc is 0, ai is 1 and none is 2. The stored 7 therefore
  // appears as 0.
  EXPECT_EQ(overlay["playerType"], nlohmann::json({0, 2, 1, 0}));
  EXPECT_EQ(overlay["currentLanguage"], 1);
  EXPECT_EQ(Text("GameUI.pauseText"), "Pause");
  EXPECT_EQ(Text("GameUI.winsText_"), LocalizationManager::i().GetText("wins"));
  // Without this check the comparison above would also pass if both texts were empty.
  EXPECT_NE(Text("GameUI.winsText_"), "");
  ExpectPlaying("a fresh match");
}

// With every seat stored as none there would be nobody to take a turn, so seat 0 is expected to
// turn into a person's seat while the other three stay hidden.
TEST_F(OverlayTest, ARosterWithNobodyInPlayKeepsTheFirstSeatAndItsDiceOnScreen) {
  StoreRoster({Core::none, Core::none, Core::none, Core::none});
  Open();
  for (int seat = 0; seat < 4; ++seat) {
    EXPECT_EQ(Shown("GameUI.pRects[" + std::to_string(seat) + "]"), seat == 0) << seat;
  }
  EXPECT_EQ(Overlay().GetPlayerTypes()[0], Core::pc);
  EXPECT_EQ(Text("GameUI.nameTexts[0]"), "Player 1");
  GameObject& dice = Object("Game.diceButtons[0]");
  EXPECT_TRUE(dice.ActiveInHierarchy() && dice.button()->Interactable())
      << "the seat the match engine gives the turn to can throw";
}

// Pairs a way into the pause with a way out, plus a label for failure messages. Both functions
// only hand input to the session, so the caller has to run a frame before checking.
struct PauseWay {
  const char* name;
  std::function<void(HeadlessSession&)> pause;
  std::function<void(HeadlessSession&)> resume;
};

void TapPauseButton(HeadlessSession& session) {
  session.Tap("Canvas/PauseButton");
}
// The same key serves both directions: it opens the pause when none is on and closes it when one
// is.
void PressBack(HeadlessSession& session) {
  session.engine().QueueBack();
}
// Regaining focus does not end the pause, so this way is paired with a tap as its resume.
void LoseFocus(HeadlessSession& session) {
  session.engine().QueueFocus(false);
}
void TapResume(HeadlessSession& session) {
  session.Tap("GameUI.pausePlayButton");
}
void TapBlackout(HeadlessSession& session) {
  session.Tap("GameUI.screenBlackout");
}

// First measures when the computer throws without a pause, then repeats the match with a long
// pause before that moment. As throws are stamped in game time, both runs must give the same
// figure.
TEST_F(OverlayTest, EveryWayOfPausingStopsTheMatchUntilTheGameResumes) {
  const std::array<int, 4> computers{Core::ai, Core::ai, Core::ai, Core::ai};
  StoreRoster(computers);
  Open();
  session->RunSeconds(2.0);
  const std::optional<double> unpaused = FirstThrowTime();
  ASSERT_TRUE(unpaused.has_value()) << "the first computer seat throws by itself";
  // The pauses below begin after 0.3 seconds. An earlier throw would already be in the trace, and
  // the check that the computer waits could not hold.
  ASSERT_GT(*unpaused, 0.3);

  for (const PauseWay& way : {PauseWay{"pause button", TapPauseButton, TapResume},
                              PauseWay{"back key", PressBack, PressBack},
                              PauseWay{"focus loss", LoseFocus, TapBlackout}}) {
    Restart();
    StoreRoster(computers);
    Open();
    session->RunSeconds(0.3);
    way.pause(*session);
    Frames();
    ExpectPaused(way.name);
    const double pausedAt = Now();
    // Runs frames worth 5 seconds, longer than the 2 seconds in which the unpaused match made its
    // throw, so a computer that ignored the pause would show up.
    session->RunSeconds(5.0);
    session->engine().QueueFocus(true);
    Frames();
    // Compared exactly, because a stopped clock must not move by even a rounding error.
    EXPECT_EQ(Now(), pausedAt) << way.name << ": the game clock stands still";
    EXPECT_FALSE(FirstThrowTime().has_value()) << way.name << ": the computer waits";
    EXPECT_TRUE(Dump()["isPaused"].get<bool>()) << way.name << ": regained focus stays paused";

    way.resume(*session);
    Frames();
    ExpectPlaying(way.name);
    session->RunSeconds(2.0);
    ASSERT_TRUE(FirstThrowTime().has_value()) << way.name;
    // The tolerance is far below one frame of about 0.0167 seconds, so a throw shifted by a single
    // frame fails.
    EXPECT_NEAR(*FirstThrowTime(), *unpaused, 1e-6) << way.name << ": the pause took no game time";
  }
}

// Crosses four overlay states with losing and gaining focus, each in a new session. What counts is
// whether the overlay is paused, not whether the clock runs: a loss of focus over the winner
// window still opens the pause.
TEST_F(OverlayTest, AFocusChangeInEveryStateOfTheOverlayPausesOnlyAGameThatRuns) {
  struct State {
    const char* name;
    std::function<void(OverlayTest&)> enter;
  };
  const State states[] = {
      {"playing", [](OverlayTest&) {}},
      {"paused", [](OverlayTest& t) { t.Tap("Canvas/PauseButton"); }},
      {"winner shown", [](OverlayTest& t) { t.Overlay().ShowWinnerScreen(2); }},
      {"paused over the winner",
       [](OverlayTest& t) {
         // The winner window goes up first and the back key then lays the pause over it, so the
         // state has both a stopped match and isPaused set.
         t.Overlay().ShowWinnerScreen(2);
         t.session->engine().QueueBack();
         t.Frames();
       }},
  };
  struct Change {
    bool focus;
    const char* name;
  };
  for (const State& state : states) {
    for (const Change change : {Change{false, "lost"}, Change{true, "gained"}}) {
      const std::string what = std::string(change.name) + " while " + state.name;
      Restart();
      Open();
      session->RunSeconds(0.3);
      state.enter(*this);
      Frames();
      // Paused and running are recorded separately because they are not opposites: with the winner
      // shown, isPaused is false and the clock is stopped as well.
      const bool pausedBefore = Dump()["isPaused"].get<bool>();
      const bool runningBefore = session->engine().Clock().TimeScale() == 1.0F;
      const size_t soundsBefore = SoundsPlayed().size();

      session->engine().QueueFocus(change.focus);
      Frames();
      // Only a loss of focus pauses, and only what is not paused yet, with one click.
      const bool pauses = !change.focus && !pausedBefore;
      // For focus lost with the winner shown, pausedBefore is false and pauses is true: isPaused
      // turns true, one click is added and the clock, already stopped, stays so. For focus gained,
      // pauses is false and all three values must stay as they were.
      EXPECT_EQ(Dump()["isPaused"].get<bool>(), pausedBefore || pauses) << what;
      EXPECT_EQ(SoundsPlayed().size(), soundsBefore + (pauses ? 1 : 0)) << what;
      EXPECT_EQ(session->engine().Clock().TimeScale() == 1.0F, runningBefore && !pauses) << what;
      // The blackout is the winner window's too; the rest is the pause's own.
      for (const char* part : kPauseGroup) {
        if (std::string(part) == "GameUI.screenBlackout") continue;
        EXPECT_EQ(Shown(part), pausedBefore || pauses) << what << ": " << part;
      }
    }
  }
}

// The pause click shares one audio source with the game's sounds and so replaces the current clip.
// The overlay has to remember that clip and set it again on resume, without starting it.
TEST_F(OverlayTest, TheSoundUnderWayGetsItsClipBackWithoutBeingPlayedAgain) {
  for (const PauseWay& way : {PauseWay{"resume button", TapPauseButton, TapResume},
                              PauseWay{"blackout", TapPauseButton, TapBlackout},
                              PauseWay{"back key", PressBack, PressBack}}) {
    Restart();
    StoreRoster({Core::ai, Core::ai, Core::ai, Core::ai});
    Open();
    // The computer's throw is the sound under way when the pause begins.
    for (int frame = 0; frame < 120 && !FirstThrowTime(); ++frame) Frames();
    // The loop above ends on the first frame with a throw, or after 120 frames, about 2 seconds,
    // without one. Stopping at once keeps the dice sound as the source's current clip.
    ASSERT_TRUE(FirstThrowTime().has_value()) << way.name;
    ASSERT_EQ(SoundSource().Clip(), "dice_roll");
    way.pause(*session);
    Frames();
    EXPECT_EQ(Dump()["clipBeforePause"], "dice_roll") << way.name;
    EXPECT_EQ(SoundSource().Clip(), "menu_click") << way.name;
    way.resume(*session);
    Frames();

    EXPECT_EQ(SoundSource().Clip(), "dice_roll") << way.name;
    // Setting a clip and playing it leave different trace lines: the last audioClip line must be
    // the dice, while the last audioPlay line must still be the click.
    const auto clips = LinesOf(*session, "audioClip", "Sound");
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips.back()["clip"], "dice_roll") << way.name;
    EXPECT_EQ(SoundsPlayed().back(), "menu_click")
        << way.name << ": the resume clicks and the restored clip waits for its next step";
  }
}

TEST_F(OverlayTest, HomeFromThePauseLeavesTheSavedMatchForTheMenuToContinue) {
  StoreRoster({Core::pc, Core::ai, Core::none, Core::ai});
  // The saved match has to be in the preferences before Open. Seat 1 holds the turn here, a value
  // other than the first seat, so the final check can tell a continued match from one begun anew.
  Prefs().SetInt("currentPlayer", 1);
  Prefs().SetInt("diceSave", 3516);
  Prefs().SetString("isOnBoard", "1000100000000000");
  Prefs().SetString("didPass6", "0000000000000000");
  Prefs().SetString("isHome", "0000000000000000");
  Prefs().SetString("isInFinish", "0000000000000000");
  Prefs().SetString("finishedTokens", "0000");
  Prefs().SetString("currentStepIndex", "07999999209999999999999999999999");
  Prefs().SetString("stepCount", "05000000050000000000000000000000");
  Prefs().SetString("homeIndex", "9999999999999999");
  Open();
  // Confirms that the match was taken from the save; otherwise the later checks would say nothing
  // about keeping it.
  ASSERT_EQ((*session->Dump("game"))["isNewGame"], false);

  session->engine().QueueBack();
  Frames();
  Tap("GameUI.homeButton");
  Frames();

  EXPECT_EQ(session->engine().CurrentScreen(), kMenuScreen);
  EXPECT_EQ(session->engine().Clock().TimeScale(), 1.0F);
  EXPECT_EQ(SoundsPlayed().back(), "menu_click");
  const auto& lines = session->Trace().Lines();
  // Both start at -1 for "not found". A later scale other than 1 sets lastScale back to -1, so it
  // ends as the position of the final change only if that change was to 1.
  int lastScale = -1;
  int menuLoad = -1;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const nlohmann::json& line = lines[static_cast<size_t>(i)];
    if (line.value("kind", "") == "timeScale") lastScale = line["scale"] == 1.0 ? i : -1;
    if (line.value("kind", "") == "screen" && line["index"] == kMenuScreen) menuLoad = i;
  }
  // Needed beside the next check, since -1 would also count as lying before the menu load. With
  // the last scale of 1 at position 55 and the menu at 60, both pass; a missing menu load leaves
  // -1 and fails the second.
  EXPECT_GE(lastScale, 0);
  EXPECT_LT(lastScale, menuLoad) << "the clock runs again before the menu loads";
  EXPECT_TRUE(LinesOf(*session, "prefDelete").empty()) << "the saved match stays";

  Tap("MainMenu.continueButton");
  Frames();
  ASSERT_EQ(session->engine().CurrentScreen(), kMatchScreen);
  nlohmann::json game = *session->Dump("game");
  EXPECT_EQ(game["isNewGame"], false);
  EXPECT_EQ(game["currentPlayer"], 1);
}

struct SwitchCase {
  const char* button;
  std::string_view key;
  const char* source;
  const char* onSprite;
  const char* offSprite;
};

// Takes each switch off, on and off again, then loads another match to see that the stored off
// state is applied from the start.
TEST_F(OverlayTest, TheSwitchesOfThePauseTurnOverAndKeepTheirStateForTheNextMatch) {
  for (const SwitchCase& c : {SwitchCase{"GameUI.musicButton", kMusicKey, "MatchMusic",
                                         "button_music_on", "button_music_off"},
                              SwitchCase{"GameUI.soundButton", kSoundKey, "Sound",
                                         "button_sound_on", "button_sound_off"}}) {
    Restart();
    Open();
    // This pointer belongs to the loaded screen, so it is fetched again after the next match
    // loads.
    GameObject* player = session->engine().Find(c.source).Get();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->audio()->Muted()) << c.source << " is on without a stored switch";
    if (c.key == kMusicKey) {
      EXPECT_TRUE(player->audio()->IsPlaying());
    }
    EXPECT_EQ(Object(c.button).image()->Sprite(), c.onSprite);

    Tap("Canvas/PauseButton");
    Tap(c.button);
    // A switch is stored as 0 for off and 1 for on.
    EXPECT_EQ(Prefs().GetInt(c.key), 0) << c.key;
    EXPECT_TRUE(player->audio()->Muted()) << c.source;
    EXPECT_EQ(Object(c.button).image()->Sprite(), c.offSprite);
    // The two sources behave differently when off: the music stops playing, while the sound source
    // still plays its click, only muted, so the click stays in the trace.
    if (c.key == kMusicKey) {
      EXPECT_FALSE(player->audio()->IsPlaying());
    } else {
      EXPECT_EQ(LinesOf(*session, "audioPlay", "Sound").back()["muted"], true)
          << "the click after switching sounds off is not heard";
    }

    Tap(c.button);
    EXPECT_EQ(Prefs().GetInt(c.key), 1) << c.key;
    EXPECT_FALSE(player->audio()->Muted()) << c.source;
    EXPECT_EQ(Object(c.button).image()->Sprite(), c.onSprite);
    if (c.key == kMusicKey) {
      EXPECT_TRUE(player->audio()->IsPlaying());
    }

    // An odd number of taps in all, three, leaves the switch off for the match loaded next.
    Tap(c.button);
    Tap("GameUI.homeButton");
    Frames();
    session->LoadScreen(kMatchScreen);
    Frames();
    player = session->engine().Find(c.source).Get();
    EXPECT_TRUE(player->audio()->Muted()) << c.source << " starts off in the next match";
    if (c.key == kMusicKey) {
      EXPECT_FALSE(player->audio()->IsPlaying());
    }
    EXPECT_EQ(Object(c.button).image()->Sprite(), c.offSprite);
  }
}

struct WinnerCase {
  int winner;
  const char* colour;
  const char* name;
};

// Winner 9 lies outside the four seats: it is expected to take the colour of seat 3 and an empty
// name.
TEST_F(OverlayTest, TheWinnerIsShownInTheSeatColourOverAStoppedBoard) {
  for (const WinnerCase& c : {WinnerCase{0, "#7a5200ff", "Ann"}, WinnerCase{1, "#0f5228ff", "Bo"},
                              WinnerCase{2, "#c02a31ff", "Cy"}, WinnerCase{3, "#1f5fbeff", "Di"},
                              WinnerCase{9, "#1f5fbeff", ""}}) {
    Restart();
    StoreRoster({Core::ai, Core::ai, Core::ai, Core::ai});
    for (int seat = 0; seat < 4; ++seat) {
      Prefs().SetString(PlayerNameKey(seat), std::array{"Ann", "Bo", "Cy", "Di"}[seat]);
    }
    Open();
    Overlay().ShowWinnerScreen(c.winner);
    const std::string seat = std::to_string(c.winner);

    EXPECT_EQ(Text("GameUI.winnerNameText_"), c.name) << seat;
    for (const char* label : {"Canvas/WinnerName", "Canvas/Wins"}) {
      const auto colours = LinesOf(*session, "colour", label);
      ASSERT_FALSE(colours.empty()) << seat << " " << label;
      EXPECT_EQ(colours.back()["colour"], c.colour) << seat << " " << label;
    }
    EXPECT_TRUE(Shown("GameUI.screenBlackout"));
    for (const char* part : kWinnerGroup) EXPECT_TRUE(Shown(part)) << seat << ": " << part;
    // The winner window stops the clock without being a pause, so the scale is 0 while isPaused
    // stays false and the resume button stays hidden.
    EXPECT_FALSE(Shown("GameUI.pausePlayButton"));
    nlohmann::json overlay = Dump();
    EXPECT_EQ(overlay["timeScale"], 0.0) << seat;
    EXPECT_EQ(overlay["isPaused"], false) << seat;
    // All seats are computers and the window opens right after the first frame, so a running match
    // would have time to throw within these 2 seconds.
    session->RunSeconds(2.0);
    EXPECT_FALSE(FirstThrowTime().has_value()) << seat << ": the board stands still";
  }
}

// Showing the winner sets the time scale to 0, which would carry over into the menu and freeze it
// unless the way home sets it back to 1.
TEST_F(OverlayTest, ATapOnTheWinnerWindowOrItsBlackoutLeadsToAMenuWithARunningClock) {
  for (const char* target : {"GameUI.winnerWindow", "GameUI.screenBlackout"}) {
    Restart();
    Open();
    Overlay().ShowWinnerScreen(2);
    Tap(target);
    Frames();
    ASSERT_EQ(session->engine().CurrentScreen(), kMenuScreen) << target;
    EXPECT_EQ(session->engine().Clock().TimeScale(), 1.0F) << target;
    // Reads the time across one frame, so the clock is seen to advance and not merely to report a
    // scale of 1.
    const double before = Now();
    Frames();
    EXPECT_GT(Now(), before) << target << ": the menu's clock runs";
  }
}

// Two layers are open at once, and the back key works only on the upper one: the first press adds
// the pause, the second removes it and leaves the window with its stopped clock.
TEST_F(OverlayTest, TheBackKeyOverTheWinnerWindowOpensThePauseOverIt) {
  Open();
  Overlay().ShowWinnerScreen(1);
  session->engine().QueueBack();
  Frames();
  ExpectPaused("back key over the winner");
  for (const char* part : kWinnerGroup) EXPECT_TRUE(Shown(part)) << part;
  EXPECT_FALSE(Shown("GameUI.playAgainButton")) << "the pause's switches lie over it";
  session->engine().QueueBack();
  Frames();
  EXPECT_FALSE(Dump()["isPaused"].get<bool>());
  EXPECT_TRUE(Shown("GameUI.winnerWindow")) << "the window stays for its tap home";
  EXPECT_TRUE(Shown("GameUI.playAgainButton"));
  EXPECT_EQ(Dump()["timeScale"], 0.0) << "the match behind the window stays over";
}

// Two people and a computer, named, play to the end; the window's button begins the next match
// of the same seats and names, from the yards, on a running clock.
TEST_F(OverlayTest, PlayAgainStartsANewMatchWithTheSameSeatsAndNames) {
  StoreLanguageIndex(Prefs(), 5);
  StoreRoster({Core::pc, Core::ai, Core::none, Core::pc});
  Prefs().SetString(PlayerNameKey(0), "Ann");
  Prefs().SetString(PlayerNameKey(3), "Di");
  Open();
  // Ends the match through the game itself instead of opening the window directly, so the path
  // from the finish to the winner window is covered too.
  auto* game = dynamic_cast<Game*>(session->engine().FindBehaviour(Game::kTypeName));
  game->FinishGame(3, 0.0F);
  session->RunSeconds(1.0);
  ASSERT_TRUE(Shown("GameUI.winnerWindow"));
  ASSERT_TRUE(Shown("GameUI.playAgainButton"));
  EXPECT_EQ(Text("GameUI.playAgainText"), "Jogar de novo") << "in the stored language";

  Tap("GameUI.playAgainButton");
  Frames();
  ASSERT_EQ(session->engine().CurrentScreen(), kMatchScreen);
  EXPECT_EQ(SoundsPlayed().back(), "menu_click");
  EXPECT_EQ(session->engine().Clock().TimeScale(), 1.0F);
  // The match screen has been loaded again, so the earlier pointer no longer refers to the current
  // game.
  game = dynamic_cast<Game*>(session->engine().FindBehaviour(Game::kTypeName));
  EXPECT_TRUE(game->IsNewGame());
  EXPECT_FALSE(game->IsFinished());
  EXPECT_EQ(game->GetPlayerTypes(), (PlayerTypes{Core::pc, Core::ai, Core::none, Core::pc}));
  EXPECT_EQ(Text("GameUI.nameTexts[0]"), "Ann");
  // No name was stored for seat 1, so it gets the default in the stored language, numbered one
  // above its index.
  EXPECT_EQ(Text("GameUI.nameTexts[1]"), "Jogador 2");
  EXPECT_EQ(Text("GameUI.nameTexts[3]"), "Di");
  EXPECT_FALSE(Shown("GameUI.pRects[2]"));
  for (const char* part : kWinnerGroup) EXPECT_FALSE(Shown(part)) << part;
  EXPECT_FALSE(Shown("GameUI.playAgainButton"));
  // Seat 2 is left out because nobody plays it.
  for (int seat : {0, 1, 3}) {
    for (int t = 0; t < 4; ++t) EXPECT_FALSE(game->GetToken(seat, t).IsOnBoard()) << seat << t;
  }
  EXPECT_TRUE(Object("Game.diceButtons[0]").button()->Interactable()) << "the first seat throws";
}

TEST_F(OverlayTest, PlayAgainBeginsAfreshEvenWhenASavedMatchWasLeftBehind) {
  Open();
  Overlay().ShowWinnerScreen(0);
  // Written after the match has opened, so it can only affect the next load. Play again must begin
  // a new match despite this leftover value.
  Prefs().SetInt("diceSave", 1234);
  Tap("GameUI.playAgainButton");
  Frames();
  ASSERT_EQ(session->engine().CurrentScreen(), kMatchScreen);
  auto* game = dynamic_cast<Game*>(session->engine().FindBehaviour(Game::kTypeName));
  EXPECT_TRUE(game->IsNewGame()) << "the match behind the winner window is over";
}

}  // namespace
}  // namespace homeward
