// The one line that tells the player their settings or match are not being kept: shown on every
// screen while the store has something to say, in the current language, and gone once a save
// lands again.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/core.h"
#include "localization/localization_manager.h"
#include "match/game.h"
#include "persistence/saved_match_keys.h"
#include "persistence/saved_match_record.h"
#include "persistence/settings_keys.h"
#include "platform/headless/headless_session.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_file.h"
#include "platform/store/sqlite_preference_store.h"
#include "screens/game_behaviours.h"
#include "screens/store_notice_label.h"
#include "support/full_disk.h"
#include "support/store_files.h"
#include "support/test_session.h"
#include "tools/save_counting_store.h"

namespace homeward {
namespace {

using testing::LinesOf;

// Used both to find the object and to pick its show and hide lines out of the trace. The root is
// StoreNotice; the words sit one level below, in a child named Text.
constexpr const char* kLine = "StoreNotice/Line";

// The options hold only a pointer to `store`, so the store has to outlive the session returned
// here. The trace is kept because a test below counts the line's show and hide entries in it.
std::unique_ptr<HeadlessSession> SessionOn(PreferenceStore& store) {
  HeadlessOptions options;
  options.assets = HOMEWARD_ASSETS;
  options.store = &store;
  options.keepTrace = true;
  options.frameTime = 0.05;
  options.seed = 5;
  options.registerBehaviours = RegisterGameBehaviours;
  return std::make_unique<HeadlessSession>(std::move(options));
}

// The notice as the player reads it; nothing while the line is hidden.
std::optional<std::string> Said(HeadlessSession& session) {
  const GameObject* line = session.engine().FindPath(kLine);
  // An absent line and a hidden one give the same answer, so an empty result alone doesn't tell
  // which it was.
  if (line == nullptr || !line->ActiveInHierarchy()) return std::nullopt;
  return line->FindChild("Text")->text()->Text();
}

// Looked up in the language current at the call, so the result changes when a test switches
// language. Callers that need the earlier words must keep a copy.
std::string TextOf(StoreNotice notice) {
  return LocalizationManager::i().GetText(NoticeTextId(notice));
}

// A failed assertion leaves only this helper: the test is marked failed but carries on with its
// next statement. The frames run here give the tap time to act before the caller looks at the
// result.
void Tap(HeadlessSession& session, const std::string& selector) {
  ASSERT_TRUE(session.Tap(selector)) << selector;
  session.RunFrames(2);
}

TEST(StoreNotice, EachProblemOfTheStoreIsSaidOnEveryScreenInTheLanguageChosen) {
  // kSaveFailed is not in this list: the tests with a full disk bring it about through real
  // failing saves.
  for (StoreNotice notice :
       {StoreNotice::kReadOnly, StoreNotice::kNewerVersion, StoreNotice::kNoDataFolder,
        StoreNotice::kNotKept, StoreNotice::kRefusedByHost}) {
    SCOPED_TRACE(std::string(NoticeTextId(notice)));
    MemoryPreferenceStore store(notice);
    // Stored before the session exists, so the very first screen is already in German: index 1 is
    // "de", and one step to the right later gives "es".
    StoreLanguageIndex(store, 1);
    auto session = SessionOn(store);
    session->LoadScreen(0);
    session->RunFrames(2);
    ASSERT_EQ(Said(*session), TextOf(notice));
    // The comparison above takes both sides from the same text table, so it would also hold for an
    // empty text; this rules that out.
    EXPECT_NE(TextOf(notice), "");
    EXPECT_EQ(LocalizationManager::i()._currentLanguage, "de");

    Tap(*session, "MainMenu._settingsButton");
    ASSERT_EQ(session->engine().CurrentScreen(), 1);
    EXPECT_EQ(Said(*session), TextOf(notice));
    const std::string german = TextOf(notice);
    Tap(*session, "Canvas/ArrowRight");
    EXPECT_EQ(LocalizationManager::i()._currentLanguage, "es");
    EXPECT_EQ(Said(*session), TextOf(notice)) << "a language change shows at once";
    EXPECT_NE(TextOf(notice), german);

    // The way back is only queued, so frames have to run before the play button of the menu can be
    // tapped.
    session->engine().QueueBack();
    session->RunFrames(2);
    Tap(*session, "MainMenu.playButton");
    session->RunFrames(20);
    ASSERT_EQ(session->engine().CurrentScreen(), 2);
    EXPECT_EQ(Said(*session), TextOf(notice));
    int lines = 0;
    // Each comparison adds 0 or 1, which makes the sum the number of surviving roots with that
    // name.
    for (const auto& root : session->engine().Survivors()) lines += root->Name() == "StoreNotice";
    EXPECT_EQ(lines, 1) << "one line however many screens brought a copy";
  }
}

TEST(StoreNotice, AStoreThatKeepsEverythingShowsNoLineOnAnyScreen) {
  auto session = testing::MakeSession(0.05);
  session->LoadScreen(0);
  session->RunFrames(2);
  Tap(*session, "MainMenu._settingsButton");
  session->engine().QueueBack();
  session->RunFrames(2);
  Tap(*session, "MainMenu.playButton");
  session->RunFrames(40);
  ASSERT_EQ(session->engine().CurrentScreen(), 2);
  EXPECT_EQ(Said(*session), std::nullopt);
  // The check above sees only the last frame. The trace covers the whole run, so a line that
  // flashed up and vanished would be found here.
  EXPECT_TRUE(LinesOf(*session, "show", kLine).empty());
}

// The ten keys of the saved match as one text, from whatever reads them.
template <class Reader>
std::string Record(Reader read) {
  std::string record;
  for (std::string_view key : kSavedMatchKeys) record += std::string(key) + "=" + read(key) + ";";
  return record;
}

// Compares the match as the running store holds it with what the file holds, before, during and
// after a full disk. The two must agree, then differ, then agree again.
TEST(StoreNotice, ASaveThatFailsMidMatchIsShownKeptFromTheFileAndGoneWhenASaveLands) {
  testing::TempFolder folder;
  const auto file = folder.path() / "prefs.sqlite3";
  testing::FullDisk disk;
  auto sqlite = SqlitePreferenceStore::Open(file, [](std::string_view) {});
  ASSERT_NE(sqlite, nullptr);
  SaveCountingStore store(*sqlite);
  // With every seat played by the computer the match goes on, and saves, without any taps.
  for (int seat = 0; seat < 4; ++seat) StorePlayerType(store, seat, Core::ai);
  auto session = SessionOn(store);
  session->LoadScreen(2);
  const Game& game = *dynamic_cast<Game*>(session->engine().FindBehaviour("Game"));
  // `saves` is a total since the store was wrapped, not a number of further saves: the calls with
  // 3, 8 and 10 continue one count. The frame limit and the finished match end the loop if saves
  // stop coming.
  auto runUntilSaves = [&](long long saves) {
    for (int frame = 0; frame < 20000 && store.Saves() < saves && !game.IsFinished(); ++frame) {
      session->RunFrames(1);
    }
    ASSERT_GE(store.Saves(), saves);
    // One more frame lets the notice follow the outcome of the save just counted.
    session->RunFrames(1);
  };
  // A key with no value in the file reads as "-", which keeps it apart from one stored as an empty
  // text.
  auto inFile = [&file](std::string_view key) {
    return testing::ValueInFile(file, std::string(key)).value_or("-");
  };
  // These two keys are held as integers and the rest as strings; turning the integers into text
  // makes them comparable with what is read from the file.
  auto inRun = [&store](std::string_view key) {
    return key == kCurrentPlayerKey || key == kDiceSaveKey ? std::to_string(store.GetInt(key))
                                                           : store.GetString(key);
  };

  runUntilSaves(3);
  EXPECT_EQ(Said(*session), std::nullopt);
  const std::string lastGood = Record(inFile);
  EXPECT_EQ(lastGood, Record(inRun));

  disk.Fill(true);
  // The count must rise to 8 while nothing reaches the file, so it includes saves that fail.
  runUntilSaves(8);
  EXPECT_EQ(Said(*session), TextOf(StoreNotice::kSaveFailed));
  EXPECT_EQ(TextOf(StoreNotice::kSaveFailed), "The match could not be saved – trying again");
  EXPECT_EQ(Record(inFile), lastGood) << "the file keeps the last good record";
  EXPECT_NE(Record(inRun), lastGood) << "the match went on";

  disk.Fill(false);
  runUntilSaves(10);
  EXPECT_EQ(Said(*session), std::nullopt) << "the line goes once a save lands";
  EXPECT_EQ(Record(inFile), Record(inRun));
  // Several saves failed in a row, yet one show and one hide are allowed: the line must stay up
  // between failures rather than blink.
  EXPECT_EQ(LinesOf(*session, "show", kLine).size(), 1U);
  EXPECT_EQ(LinesOf(*session, "hide", kLine).size(), 1U);
}

TEST(StoreNotice, AFullDiskAtStartStillShowsTheStoredGameAndSaysSoOnceASaveFails) {
  testing::TempFolder folder;
  const auto file = folder.path() / "prefs.sqlite3";
  {
    auto kept = SqlitePreferenceStore::Open(file, [](std::string_view) {});
    ASSERT_NE(kept, nullptr);
    StoreLanguageIndex(*kept, 1);
    for (int seat = 0; seat < 4; ++seat) StorePlayerType(*kept, seat, Core::ai);
    kept->SetString(PlayerNameKey(0), "Ann");
    const SavedMatch fresh;
    WriteSavedMatch(*kept, fresh);
  }
  testing::FullDisk disk;
  disk.Fill(true);
  auto opened = OpenPreferenceFile(file, [](std::string_view) {});
  SaveCountingStore store(*opened);
  auto session = SessionOn(store);
  session->LoadScreen(0);
  session->RunFrames(2);
  EXPECT_EQ(LocalizationManager::i()._currentLanguage, "de") << "the stored language is used";
  EXPECT_TRUE(session->Select("MainMenu.continueButton")->ActiveInHierarchy())
      << "the saved match is offered";
  EXPECT_EQ(session->Select("MainMenu.inputFields[0]")->input()->Text(), "Ann");
  EXPECT_EQ(Said(*session), std::nullopt) << "nothing has failed to save yet";

  // The menu's own writes may change nothing in the file; the match's first save does.
  Tap(*session, "MainMenu.continueButton");
  // Taken after the tap, so the loop below waits for a save made from here on, whatever the menu
  // wrote before.
  const long long savesAtStart = store.Saves();
  for (int frame = 0; frame < 20000 && store.Saves() == savesAtStart; ++frame) {
    session->RunFrames(1);
  }
  session->RunFrames(1);
  ASSERT_EQ(session->engine().CurrentScreen(), 2);
  EXPECT_EQ(Said(*session), TextOf(StoreNotice::kSaveFailed)) << "saving is shown as failing";

  disk.Fill(false);
  // Counted afresh once there is room again, so the next save to arrive is one that can land.
  const long long saves = store.Saves();
  for (int frame = 0; frame < 20000 && store.Saves() == saves; ++frame) session->RunFrames(1);
  session->RunFrames(1);
  EXPECT_EQ(Said(*session), std::nullopt) << "the line goes once a save lands";
  // The session goes first because it uses the store, and the seat is read next because `store`
  // wraps what `opened` owns. With no session left, no later save can change the seat before it is
  // compared with the file.
  session.reset();
  const std::string seatToPlay = std::to_string(store.GetInt("currentPlayer"));
  // Held by the game alone while it runs, the file is read once it has closed.
  opened.reset();
  // Seats count from 0 but their name keys from 1: the name stored above for seat 0 is found under
  // P1_Name.
  EXPECT_EQ(testing::ValueInFile(file, "P1_Name"), "Ann");
  EXPECT_EQ(testing::ValueInFile(file, "currentPlayer"), seatToPlay);
}

}  // namespace
}  // namespace homeward
