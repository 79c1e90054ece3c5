// The preference store when the world around it fails: a full disk, another process holding
// the file, two processes writing at once, a file or folder this run cannot write, a file from a
// newer version of the game, values no version of the game writes.

#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/core.h"
#include "persistence/saved_match_keys.h"
#include "persistence/saved_match_record.h"
#include "persistence/settings_keys.h"
#include "platform/store/preference_file.h"
#include "platform/store/sqlite_preference_store.h"
#include "support/full_disk.h"
#include "support/processes.h"
#include "support/store_files.h"

namespace homeward {
namespace {

namespace fs = std::filesystem;
using testing::FullDisk;
using testing::LogLines;
using testing::ReadBytes;
using testing::RunSql;
using testing::TempFolder;
using testing::ValueInFile;

// Handed together with 52 to the calls that check or read a saved match in these tests.
constexpr std::array<int, 4> kStarts{2, 15, 28, 41};

bool Mentions(const std::vector<std::string>& lines, std::string_view words) {
  for (const std::string& line : lines) {
    if (line.find(words) != std::string::npos) return true;
  }
  return false;
}

// A whole saved match whose seat to play tells one save from another.
void SaveMatch(PreferenceStore& store, int seatToPlay) {
  SavedMatch match;
  match.currentPlayer = seatToPlay;
  // The same in each save, so it must be an integer for the match to count as saved; a later test
  // puts text under this key and the match is no longer found.
  match.diceSave = 1234;
  WriteSavedMatch(store, match);
}

class StoreFaultTest : public ::testing::Test {
 protected:
  // Must be declared before file_, which takes its path from it, and so the folder also outlives
  // file_.
  TempFolder folder_;
  fs::path file_ = folder_.path() / "prefs.sqlite3";
  LogLines log_;

  [[nodiscard]] std::unique_ptr<SqlitePreferenceStore> Open() {
    // Goes straight to the SQLite store, with none of the fallback to memory that
    // OpenPreferenceFile has. The result is null when the file is refused.
    return SqlitePreferenceStore::Open(file_, log_.Sink());
  }
};

TEST_F(StoreFaultTest, AFullDiskKeepsTheLastGoodRecordInTheFileAndTheNextSaveLandsWhatWasHeld) {
  // Declared before the store, so the store is closed while this object still exists.
  FullDisk disk;
  auto store = Open();
  ASSERT_NE(store, nullptr);
  SaveMatch(*store, 1);
  EXPECT_EQ(store->Notice(), StoreNotice::kNone);

  disk.Fill(true);
  // Three writes fail in a row. The later match replaces the earlier one in what is held, so seat
  // 3 is read back and seat 2 must not turn up again.
  SaveMatch(*store, 2);
  store->SetInt(kMusicKey, 0);
  SaveMatch(*store, 3);
  // Shows that the disk really refused something; without it the test could pass with no failure
  // having taken place.
  EXPECT_GT(disk.RefusedWrites(), 0);
  EXPECT_EQ(store->Notice(), StoreNotice::kSaveFailed);
  EXPECT_EQ(store->GetInt("currentPlayer"), 3) << "the run goes on with what it wrote";
  EXPECT_EQ(store->GetInt(kMusicKey), 0);
  // Reads the file itself and not the store, whose answers already include the held changes.
  EXPECT_EQ(ValueInFile(file_, "currentPlayer"), "1") << "the file keeps the last good record";
  EXPECT_EQ(ValueInFile(file_, "music"), std::nullopt);
  ASSERT_EQ(log_.lines.size(), 1U) << "one line for the whole stretch of failures";
  EXPECT_NE(log_.lines[0].find("full"), std::string::npos) << log_.lines[0];
  EXPECT_FALSE(SavedEverything(*store));

  disk.Fill(false);
  // This save does not touch the music key, yet the held music value has to land along with it.
  SaveMatch(*store, 0);
  EXPECT_EQ(store->Notice(), StoreNotice::kNone);
  EXPECT_EQ(ValueInFile(file_, "currentPlayer"), "0");
  EXPECT_EQ(ValueInFile(file_, "music"), "0") << "what was held lands with the next save";
  EXPECT_TRUE(Mentions(log_.lines, "saved again"));
  EXPECT_TRUE(SavedEverything(*store));
}

TEST_F(StoreFaultTest, WhatIsStillHeldWhenTheStoreClosesIsTriedOnceMoreAndElseNamedAsLost) {
  FullDisk disk;
  {
    auto store = Open();
    disk.Fill(true);
    store->SetString(kLanguageKey, "held");
    // Room returns while the change is still held, and SavedEverything makes the new try itself,
    // with no further write needed.
    disk.Fill(false);
    EXPECT_TRUE(SavedEverything(*store)) << "the last try lands once there is room again";
  }
  EXPECT_EQ(ValueInFile(file_, "language"), "held");
  // Drops the lines of the first block, whose failed write was logged too.
  log_.lines.clear();
  {
    auto store = Open();
    disk.Fill(true);
    // The disk stays full past the end of this block, so the try made on closing fails as well.
    // One key is held, hence the "1 changes" looked for in the log.
    store->SetString(kLanguageKey, "lost");
    EXPECT_FALSE(SavedEverything(*store));
  }
  EXPECT_TRUE(Mentions(log_.lines, "1 changes could not be saved before the game closed"));
  EXPECT_EQ(ValueInFile(file_, "language"), "held");
}

TEST_F(StoreFaultTest, AGroupTheFileRefusesLandsNothingAndIsHeldWholeUntilItCan) {
  auto store = Open();
  store->SetString("diceSave", "old");
  // Only the insert of isHome is refused. The group writes diceSave before it, and that write
  // would succeed by itself, so the file keeps "old" only if the whole group is rolled back.
  RunSql(file_,
         "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'isHome'"
         " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  store->BeginGroup();
  store->SetString("diceSave", "new");
  store->SetString("isHome", "0000");
  store->CommitGroup();
  EXPECT_EQ(ValueInFile(file_, "diceSave"), "old") << "no part of the group landed";
  EXPECT_EQ(store->GetString("diceSave"), "new");
  EXPECT_EQ(store->Notice(), StoreNotice::kSaveFailed);
  ASSERT_EQ(log_.lines.size(), 1U);
  EXPECT_NE(log_.lines[0].find("isHome"), std::string::npos) << log_.lines[0];

  RunSql(file_, "DROP TRIGGER refuse;");
  // A write of an unrelated key is enough to bring the held group into the file once the trigger
  // is gone.
  store->SetInt("sound", 1);
  EXPECT_EQ(store->Notice(), StoreNotice::kNone);
  EXPECT_EQ(ValueInFile(file_, "diceSave"), "new");
  EXPECT_EQ(ValueInFile(file_, "isHome"), "0000");
}

// Holds the write lock of the file from another process for `hold`, as another copy of the game
// or a tool might. Returns once the lock is taken.
pid_t HoldFileFromAnotherProcess(const fs::path& file, std::chrono::milliseconds hold) {
  // The child sends one byte through this pipe after trying for the lock: 1 when it has it, 0 when
  // not. The parent blocks on reading it, so the caller never races the child for the lock.
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    sqlite3* db = nullptr;
    // Names SQLite's ordinary Unix file layer, so the child does not depend on which layer is the
    // default in the process it was forked from.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, "unix");
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write.
    const bool locked = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    const char byte = locked ? 1 : 0;
    (void)!write(ready[1], &byte, 1);
    std::this_thread::sleep_for(hold);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Leaves without running destructors or exit handlers. The child is a copy of the test
    // process, and an ordinary exit could clean up or report on the parent's behalf.
    _exit(locked ? 0 : 1);
  }
  char byte = 0;
  (void)!read(ready[0], &byte, 1);
  close(ready[0]);
  close(ready[1]);
  return byte == 1 ? child : -1;
}

int ExitStatus(pid_t child) {
  int status = 0;
  // Also reaps the child. A child ended by a signal gives -1, which no expected status equals.
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(StoreFaultTest, AnotherProcessHoldingTheFileForAMomentIsWaitedFor) {
  HOMEWARD_NEEDS_PROCESSES();
  auto store = Open();
  store->SetInt("sound", 0);
  // The hold has to stay shorter than the store's busy timeout, or the save would give up instead
  // of waiting.
  const pid_t holder = HoldFileFromAnotherProcess(file_, std::chrono::milliseconds(300));
  ASSERT_GT(holder, 0);
  SaveMatch(*store, 2);
  EXPECT_EQ(ExitStatus(holder), 0);
  EXPECT_EQ(store->Notice(), StoreNotice::kNone);
  EXPECT_EQ(ValueInFile(file_, "currentPlayer"), "2");
  EXPECT_TRUE(log_.lines.empty()) << log_.lines.front();
}

TEST_F(StoreFaultTest, ALockHeldPastTheBusyTimeoutFailsTheSaveWhichLandsWithTheNextOne) {
  HOMEWARD_NEEDS_PROCESSES();
  auto store = Open();
  SaveMatch(*store, 1);
  const pid_t holder = HoldFileFromAnotherProcess(
      file_, std::chrono::milliseconds(SqlitePreferenceStore::kBusyMilliseconds + 500));
  ASSERT_GT(holder, 0);
  SaveMatch(*store, 2);
  EXPECT_EQ(store->Notice(), StoreNotice::kSaveFailed);
  EXPECT_TRUE(Mentions(log_.lines, "locked")) << log_.lines.front();
  // Waits until the holder is gone. Only then is the lock surely free for the write that must land
  // the held save.
  EXPECT_EQ(ExitStatus(holder), 0);
  EXPECT_EQ(ValueInFile(file_, "currentPlayer"), "1");
  store->SetInt("sound", 1);
  EXPECT_EQ(store->Notice(), StoreNotice::kNone);
  EXPECT_EQ(ValueInFile(file_, "currentPlayer"), "2");
}

TEST_F(StoreFaultTest, TwoProcessesWritingAtOnceLoseNothing) {
  HOMEWARD_NEEDS_PROCESSES();
  // Makes the file and its table before the fork, so the two writers compete over rows and not
  // over creating the store.
  Open().reset();
  constexpr int kWrites = 400;
  // Both children block reading this pipe until the parent has forked them both, then get one byte
  // each, so that their writes overlap as far as possible.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> writers;
  for (const char* name : {"first", "second"}) {
    const pid_t child = fork();
    if (child == 0) {
      char byte = 0;
      (void)!read(go[0], &byte, 1);
      // Turns false on a logged line or on a notice after a write, even if a later save makes up
      // for the failure.
      bool quiet = true;
      auto store =
          SqlitePreferenceStore::Open(file_, [&quiet](std::string_view) { quiet = false; });
      for (int i = 0; store && i < kWrites; ++i) {
        store->SetInt(std::string(name) + std::to_string(i), i);
        // The numbered keys differ between the writers, but the match keys are the same. Rounds 0,
        // 50, 100 and so on make both write the same rows.
        if (i % 50 == 0) SaveMatch(*store, i % 4);
        quiet = quiet && store->Notice() == StoreNotice::kNone;
      }
      _exit(store && quiet ? 0 : 1);
    }
    writers.push_back(child);
  }
  const char both[2] = {1, 1};
  ASSERT_EQ(write(go[1], both, 2), 2);
  // Both writers must have ended before the file is checked below for all 2 x 400 keys.
  for (pid_t writer : writers)
    EXPECT_EQ(ExitStatus(writer), 0) << "a write failed or waited in vain";
  close(go[0]);
  close(go[1]);
  auto store = Open();
  for (const char* name : {"first", "second"}) {
    for (int i = 0; i < kWrites; ++i) {
      EXPECT_EQ(store->GetInt(std::string(name) + std::to_string(i)), i) << name << i;
    }
  }
}

TEST_F(StoreFaultTest, AStoreOfANewerVersionIsLeftUntouchedAndTheGameRunsInMemory) {
  // The version number 2 marks the file as newer. The table has the familiar name but other
  // columns, so going by the name alone would misread it.
  RunSql(file_,
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, stuff BLOB);"
         "INSERT INTO prefs VALUES('music', x'01');"
         "PRAGMA application_id = 1215133540; PRAGMA user_version = 2;");
  const std::string before = ReadBytes(file_);
  StoreNotice refusal = StoreNotice::kNone;
  EXPECT_EQ(SqlitePreferenceStore::Open(file_, log_.Sink(), &refusal), nullptr);
  EXPECT_EQ(refusal, StoreNotice::kNewerVersion);
  ASSERT_EQ(log_.lines.size(), 1U);
  EXPECT_NE(log_.lines[0].find("newer version"), std::string::npos) << log_.lines[0];

  auto fallback = OpenPreferenceFile(file_, log_.Sink());
  EXPECT_EQ(fallback->Notice(), StoreNotice::kNewerVersion);
  fallback->SetInt(kMusicKey, 0);
  EXPECT_EQ(fallback->GetInt(kMusicKey), 0);
  // Closed before the comparison, so that a write made on closing would be noticed too.
  fallback.reset();
  EXPECT_TRUE(ReadBytes(file_) == before) << "the file was changed";
  for (const auto& entry : fs::directory_iterator(folder_.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos)
        << "moved aside: " << entry.path();
  }
}

TEST_F(StoreFaultTest, WhereNoStoreCanBeKeptTheMemoryStoreSaysWhy) {
  // An ordinary file where the path needs a folder, so the data folder below it cannot be made.
  // The second case puts a folder where the store file itself should be.
  const fs::path plainFile = folder_.path() / "plain";
  testing::WriteBytes(plainFile, "x");
  fs::create_directories(folder_.path() / "folder");
  struct Case {
    fs::path file;
    StoreNotice notice;
  };
  for (const Case& c : {Case{plainFile / "data" / "prefs.sqlite3", StoreNotice::kNoDataFolder},
                        Case{folder_.path() / "folder", StoreNotice::kNotKept}}) {
    SCOPED_TRACE(c.file.string());
    log_.lines.clear();
    auto store = OpenPreferenceFile(c.file, log_.Sink());
    EXPECT_EQ(store->Notice(), c.notice);
    ASSERT_FALSE(log_.lines.empty());
    EXPECT_NE(log_.lines.back().find(kNotKeptAfterClosing), std::string::npos) << log_.lines.back();
  }
}

TEST_F(StoreFaultTest, IntegersBeyond32BitsAndValuesOfOtherKindsAreDamagedAndReadAsMissing) {
  {
    auto store = Open();
    SaveMatch(*store, 1);
    StorePlayerType(*store, 0, 1);
  }
  // Both numbers would look harmless if cut to 32 bits: 4294967296 is 2 to the power 32 and
  // becomes 0, a real seat, and 99999999999 becomes 1215752191. The other two rows hold a fraction
  // where an integer belongs and raw bytes where text belongs.
  RunSql(file_,
         "UPDATE prefs SET int_value = 4294967296 WHERE key = 'currentPlayer';"
         "UPDATE prefs SET int_value = 99999999999 WHERE key = 'P1_Type';"
         "INSERT INTO prefs VALUES('music', 0.5, NULL);"
         "INSERT INTO prefs VALUES('sound', NULL, x'00');");
  auto store = Open();
  // Cleared after the store has opened, so the lines looked for below must come from the reads.
  log_.lines.clear();
  for (const char* key : {"currentPlayer", "P1_Type", "music", "sound"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(store->HasKey(key));
    EXPECT_EQ(store->GetInt(key), 0);
    EXPECT_TRUE(Mentions(log_.lines, std::string("\"") + key + "\"")) << "the log names it";
  }
  for (const PreferenceStore::Entry& entry : store->All()) {
    EXPECT_NE(entry.key, "currentPlayer");
    EXPECT_NE(entry.key, "P1_Type");
  }
  EXPECT_NE(CheckSavedMatch(*store, 52, kStarts), std::nullopt)
      << "a seat to play beyond 32 bits is no seat, not seat 0";
  EXPECT_EQ(MenuPlayerTypes(*store), (PlayerTypes{0, 1, 1, 1})) << "a damaged first kind";
  EXPECT_TRUE(SwitchOnAtOpen(*store, kMusicKey));
  EXPECT_TRUE(SwitchOnAtOpen(*store, kSoundKey));
}

// Runs `work` in a child process that cannot write what its owner made read-only: one without
// root's rights. Returns the child's exit status, 77 when no such process can be made.
int AsPlayer(const std::function<bool()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0) {
      constexpr gid_t kNobody = 65534;
      // The order matters: groups first, then the group id, and the user id last, because a
      // process that has given up root can no longer change its groups.
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(77);
    }
    _exit(work() ? 0 : 1);
  }
  return ExitStatus(child);
}

struct ReadOnlyCase {
  const char* name;
  fs::perms file;
  // Tested apart from the file's rights, because SQLite may need to create a log or journal beside
  // the file even when the file itself can be written.
  fs::perms folder;
};

class ReadOnlyStoreTest : public StoreFaultTest,
                          public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyStoreTest, IsReadAndUsedWithChangesKeptForTheRun) {
  HOMEWARD_NEEDS_PROCESSES();
  {
    auto store = Open();
    SaveMatch(*store, 3);
    StoreLanguageIndex(*store, 1);
    StorePlayerType(*store, 0, 1);
  }
  const fs::perms open = fs::perms::all;
  // Opens the folder to everyone first, so that a child without root's rights can reach the file;
  // the case then takes away the rights it is about.
  fs::permissions(folder_.path(), open);
  fs::permissions(file_, GetParam().file);
  fs::permissions(folder_.path(), GetParam().folder);
  const std::string before = ReadBytes(file_);

  // A failed expectation in the child would be lost to the parent, so the checks are joined into
  // one result that returns as the exit status. The log lines are gathered inside for the same
  // reason.
  const int status = AsPlayer([this] {
    std::vector<std::string> lines;
    auto store =
        SqlitePreferenceStore::Open(file_, [&lines](std::string_view l) { lines.emplace_back(l); });
    if (!store || store->Notice() != StoreNotice::kReadOnly) return false;
    const bool read = StoredLanguageIndex(*store) == 1 && MenuPlayerTypes(*store)[0] == 1 &&
                      store->GetInt("currentPlayer") == 3 &&
                      !CheckSavedMatch(*store, 52, kStarts).has_value();
    store->SetInt("currentPlayer", 0);
    StoreLanguageIndex(*store, 4);
    // The changed values are read back from the same store while the notice still says read-only:
    // they last for this run, and the parent checks that the file did not change.
    const bool kept = store->GetInt("currentPlayer") == 0 && StoredLanguageIndex(*store) == 4 &&
                      store->Notice() == StoreNotice::kReadOnly;
    return read && kept && Mentions(lines, "cannot be written");
  });
  // Rights come back before the skip or any failed check, so that the folder can be cleared away
  // on each path out.
  fs::permissions(folder_.path(), open);
  if (status == 77) GTEST_SKIP() << "no process without root's rights";
  EXPECT_EQ(status, 0) << "the store was not read, or the changes were not kept for the run";
  EXPECT_TRUE(ReadBytes(file_) == before) << "the read-only file was changed";
}

// The read-only folders keep their execute right, without which the file inside could not be
// reached at all. The case names become part of the test names and so may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Permissions, ReadOnlyStoreTest,
    ::testing::Values(
        ReadOnlyCase{"FileReadOnly",
                     fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                     fs::perms::all},
        ReadOnlyCase{"FolderReadOnly", fs::perms::all,
                     fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                         fs::perms::others_exec},
        ReadOnlyCase{"BothReadOnly",
                     fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                     fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                         fs::perms::others_exec}),
    [](const ::testing::TestParamInfo<ReadOnlyCase>& info) { return info.param.name; });

// A store as the game leaves it: a saved match, a language and a name.
void KeepSomething(PreferenceStore& store) {
  SaveMatch(store, 2);
  StoreLanguageIndex(store, 3);
  store.SetString(PlayerNameKey(0), "Ann");
}

TEST_F(StoreFaultTest, AFullDiskAtStartStillGivesTheStoredSettingsAndMatchAndSavesOnceThereIsRoom) {
  // The store made here lives only until the end of the statement, so the file is complete and
  // closed before the disk fills.
  KeepSomething(*Open());
  FullDisk disk;
  disk.Fill(true);
  auto store = OpenPreferenceFile(file_, log_.Sink());
#ifndef __EMSCRIPTEN__
  // A browser's rollback journal asks nothing of the disk at open; a write-ahead log's index does.
  EXPECT_GT(disk.RefusedWrites(), 0) << "the disk was never asked";
  EXPECT_TRUE(Mentions(log_.lines, "every save tries the disk again"));
#endif
  EXPECT_EQ(StoredLanguageIndex(*store), 3) << "the stored settings are used";
  EXPECT_EQ(store->GetString(PlayerNameKey(0)), "Ann");
  EXPECT_EQ(CheckSavedMatch(*store, 52, kStarts), std::nullopt) << "the saved match is used";
  EXPECT_EQ(store->GetInt("currentPlayer"), 2);
  EXPECT_EQ(store->Notice(), StoreNotice::kNone) << "nothing has failed to save yet";

  // The first write of this run is what brings the notice; opening on a full disk gave none.
  SaveMatch(*store, 1);
  EXPECT_EQ(store->Notice(), StoreNotice::kSaveFailed);
  EXPECT_EQ(store->GetInt("currentPlayer"), 1);
  EXPECT_FALSE(SavedEverything(*store)) << "the exit says that changes are lost";

  disk.Fill(false);
  SaveMatch(*store, 0);
  EXPECT_EQ(store->Notice(), StoreNotice::kNone) << "the next save after the disk frees lands";
  // Closes the store so that the values below are what the file keeps after a run.
  store.reset();
  EXPECT_EQ(ValueInFile(file_, "currentPlayer"), "0");
  EXPECT_EQ(ValueInFile(file_, "P1_Name"), "Ann");
}

TEST_F(StoreFaultTest, AFullDiskAtStartThatStaysFullNamesTheChangesLostAtTheEnd) {
  KeepSomething(*Open());
  FullDisk disk;
  disk.Fill(true);
  {
    auto store = OpenPreferenceFile(file_, log_.Sink());
    StoreLanguageIndex(*store, 5);
    // A single failed write raises the notice. The disk stays full until the store is gone, so its
    // last try fails too.
    EXPECT_EQ(store->Notice(), StoreNotice::kSaveFailed);
    EXPECT_FALSE(SavedEverything(*store));
  }
  EXPECT_TRUE(Mentions(log_.lines, "1 changes could not be saved before the game closed"));
  disk.Fill(false);
  EXPECT_EQ(ValueInFile(file_, "language"), "3") << "the file keeps what it had";
}

TEST_F(StoreFaultTest, AStoreThatAFullDiskKeepsFromBeingMadeIsMadeAtTheFirstSaveWithRoom) {
  FullDisk disk;
  disk.Fill(true);
  // No store has been made before this, so there is no file to read and none can be created yet.
  // The store must still be one that tries the file again, and not the lasting memory store used
  // where nothing can be kept.
  auto store = OpenPreferenceFile(file_, log_.Sink());
  EXPECT_EQ(store->Notice(), StoreNotice::kNone);
  SaveMatch(*store, 3);
  StoreLanguageIndex(*store, 2);
  EXPECT_EQ(store->Notice(), StoreNotice::kSaveFailed) << "not kept in memory as if for good";
  EXPECT_EQ(store->GetInt("currentPlayer"), 3);
  disk.Fill(false);
  // The first write with room creates the file and takes the held match and language along.
  store->SetInt(kMusicKey, 0);
  EXPECT_EQ(store->Notice(), StoreNotice::kNone);
  EXPECT_TRUE(SavedEverything(*store));
  store.reset();
  EXPECT_EQ(ValueInFile(file_, "currentPlayer"), "3");
  EXPECT_EQ(ValueInFile(file_, "language"), "2");
  EXPECT_EQ(ValueInFile(file_, "music"), "0");
}

TEST_F(StoreFaultTest, ValuesOfTheWrongKindReadAsTheirKeysMissingNeverAsZero) {
  {
    auto store = Open();
    SaveMatch(*store, 1);
    StorePlayerType(*store, 0, Core::ai);
    StorePlayerType(*store, 1, Core::ai);
  }
  // The texts would be valid values if converted, such as '4' for the language and '1' for a seat,
  // so a reader that converts them is caught. P3_Name is the reverse: an integer where text
  // belongs.
  RunSql(file_,
         "INSERT OR REPLACE INTO prefs VALUES('music', NULL, 'x');"
         "INSERT OR REPLACE INTO prefs VALUES('sound', NULL, '0');"
         "INSERT OR REPLACE INTO prefs VALUES('language', NULL, '4');"
         "INSERT OR REPLACE INTO prefs VALUES('computerLevel', NULL, '2');"
         "INSERT OR REPLACE INTO prefs VALUES('P2_Type', NULL, '1');"
         "INSERT OR REPLACE INTO prefs VALUES('P3_Name', 7, NULL);"
         "INSERT OR REPLACE INTO prefs VALUES('currentPlayer', NULL, '1');");
  auto store = Open();
  EXPECT_TRUE(SwitchOnAtOpen(*store, kMusicKey)) << "text in the music key is no switch: on";
  EXPECT_TRUE(SwitchOnAtOpen(*store, kSoundKey));
  EXPECT_FALSE(HasStoredSwitch(*store, kSoundKey));
  EXPECT_EQ(SwitchImageOn(*store, kSoundKey), std::nullopt);
  EXPECT_FALSE(HasStoredLanguage(*store)) << "the main menu chooses the language afresh";
  EXPECT_EQ(StoredComputerLevel(*store), 0);
  // Seat 0 keeps its stored ai. Seat 1 was ai as well, but text has replaced it, so it is filled
  // with pc like a missing seat.
  EXPECT_EQ(MatchPlayerTypes(*store), (PlayerTypes{Core::ai, Core::pc, Core::pc, Core::pc}));
  EXPECT_EQ(StoredPlayerName(*store, 2), std::nullopt) << "an integer is no name";
  ASSERT_NE(CheckSavedMatch(*store, 52, kStarts), std::nullopt)
      << "a seat to play in text is no seat, not seat 0";
  std::string problem;
  EXPECT_EQ(ReadSavedMatch(*store, 52, kStarts, problem), std::nullopt);
  // The reason has to name the damaged key, so that the log can tell which value spoiled the
  // match.
  EXPECT_NE(problem.find("currentPlayer"), std::string::npos) << problem;

  RunSql(file_, "INSERT OR REPLACE INTO prefs VALUES('diceSave', NULL, '1234');");
  EXPECT_FALSE(HasSavedMatch(*Open())) << "dice in text are no saved match";
}

TEST_F(StoreFaultTest, ARowBreakingTheTablesRuleIsIgnoredAloneAndTheRestIsUsed) {
  {
    auto store = Open();
    SaveMatch(*store, 2);
    store->SetInt(kMusicKey, 0);
    StoreLanguageIndex(*store, 1);
  }
  // With the table's check switched off, one row gets neither value and the other gets both. The
  // store must skip these two and go on using the file.
  RunSql(file_,
         "PRAGMA ignore_check_constraints = ON;"
         "INSERT OR REPLACE INTO prefs VALUES('sound', NULL, NULL);"
         "INSERT OR REPLACE INTO prefs VALUES('language', 5, 'German');");
  auto store = Open();
  ASSERT_NE(store, nullptr);
  for (const auto& entry : fs::directory_iterator(folder_.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos)
        << "moved aside: " << entry.path();
  }
  for (const char* key : {"sound", "language"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(store->HasKey(key));
    EXPECT_TRUE(Mentions(log_.lines, std::string("\"") + key + "\" holds")) << "the log names it";
  }
  EXPECT_EQ(store->GetInt(kMusicKey), 0) << "the other rows are used";
  EXPECT_EQ(CheckSavedMatch(*store, 52, kStarts), std::nullopt);
  EXPECT_EQ(store->GetInt("currentPlayer"), 2);
  EXPECT_FALSE(HasStoredLanguage(*store));

  StoreLanguageIndex(*store, 6);
  store.reset();
  EXPECT_EQ(ValueInFile(file_, "language"), "6") << "a write over the row mends it";
}

#ifndef __EMSCRIPTEN__
// What can become of the store's file while the game runs; a browser's files are the page's own.
struct GoneCase {
  const char* name;
  // Receives the store's path and a free path beside the store's folder, for the cases that move
  // something there or build a file there first.
  std::function<void(const fs::path& file, const fs::path& elsewhere)> take;
};

class GoneFileTest : public StoreFaultTest, public ::testing::WithParamInterface<GoneCase> {
 protected:
  // Lies in a subfolder, so that a case can delete or move the store's whole folder while the
  // test's own folder stays.
  fs::path dataFile_ = folder_.path() / "Homeward" / "prefs.sqlite3";
  int claims_ = 0;
  bool claimable_ = true;

  [[nodiscard]] std::unique_ptr<SqlitePreferenceStore> OpenClaimed() {
    // The last argument is called before a lost file is made again, and its answer decides whether
    // the store may do so. Opening does not call it: the count is still 1 after the first remake.
    return SqlitePreferenceStore::Open(dataFile_, log_.Sink(), nullptr, [this] {
      ++claims_;
      return claimable_;
    });
  }
};

TEST_P(GoneFileTest, IsMadeAgainWholeFromWhatTheGameHoldsAtTheNextSave) {
  auto store = OpenClaimed();
  KeepSomething(*store);
  store->SetInt(kMusicKey, 0);
  // Written and deleted again, so that rebuilding the file from what is held can be shown not to
  // bring a deleted key back.
  store->SetString("gone", "x");
  store->DeleteKey("gone");
  const std::vector<PreferenceStore::Entry> held = store->All();
  GetParam().take(dataFile_, folder_.path() / "elsewhere");

  SaveMatch(*store, 3);
  EXPECT_EQ(store->Notice(), StoreNotice::kNone);
  EXPECT_EQ(claims_, 1) << "the folder is held again before the file is made";
  EXPECT_TRUE(Mentions(log_.lines, "is gone"));
  EXPECT_EQ(ValueInFile(dataFile_, "currentPlayer"), "3") << "the save is in the file at the path";
  EXPECT_EQ(ValueInFile(dataFile_, "P1_Name"), "Ann") << "with everything saved before";
  EXPECT_EQ(ValueInFile(dataFile_, "language"), "3");
  EXPECT_EQ(ValueInFile(dataFile_, "music"), "0");
  EXPECT_EQ(ValueInFile(dataFile_, "gone"), std::nullopt);

  store->SetInt(kSoundKey, 0);
  // A second save after the remake must find its file in place and not ask for the folder again.
  EXPECT_EQ(claims_, 1) << "once made, the file is the store's again";
  store.reset();
  auto reopened = SqlitePreferenceStore::Open(dataFile_, log_.Sink());
  std::vector<std::string> keys;
  for (const PreferenceStore::Entry& entry : reopened->All()) keys.push_back(entry.key);
  std::vector<std::string> expected;
  for (const PreferenceStore::Entry& entry : held) expected.push_back(entry.key);
  expected.push_back("sound");
  // The store lists its entries in key order, so the key added at the end has to be sorted into
  // place before the comparison.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(keys, expected) << "the file holds exactly what the game held";
}

TEST_P(GoneFileTest, WhileAnotherCopyHoldsTheFolderNothingIsWrittenAndTheNoticeShows) {
  auto store = OpenClaimed();
  KeepSomething(*store);
  GetParam().take(dataFile_, folder_.path() / "elsewhere");
  // The claim now fails, as it would if another copy had taken the folder. The save must then stay
  // in memory even though the path could be written.
  claimable_ = false;
  SaveMatch(*store, 3);
  EXPECT_EQ(store->Notice(), StoreNotice::kSaveFailed);
  EXPECT_EQ(store->GetInt("currentPlayer"), 3);
  EXPECT_EQ(store->GetString(PlayerNameKey(0)), "Ann") << "everything is still held";
  EXPECT_NE(ValueInFile(dataFile_, "currentPlayer"), "3") << "written into a folder not held";
  EXPECT_FALSE(SavedEverything(*store));

  claimable_ = true;
  // Writes only the language, yet the refused match and the names from before the loss must be in
  // the new file as well.
  StoreLanguageIndex(*store, 4);
  EXPECT_EQ(store->Notice(), StoreNotice::kNone) << "the notice shows until the save lands";
  EXPECT_EQ(ValueInFile(dataFile_, "currentPlayer"), "3");
  EXPECT_EQ(ValueInFile(dataFile_, "P1_Name"), "Ann");
  EXPECT_EQ(ValueInFile(dataFile_, "language"), "4");
}

TEST_P(GoneFileTest, AtTheEndTheStoreIsMadeAgainEvenWithNothingNewToSave) {
  auto store = OpenClaimed();
  KeepSomething(*store);
  GetParam().take(dataFile_, folder_.path() / "elsewhere");
  // Nothing is waiting to be saved, so this passes only if the store also looks at whether its
  // file is still there, and writes everything out again when it is not.
  EXPECT_TRUE(SavedEverything(*store));
  EXPECT_EQ(ValueInFile(dataFile_, "P1_Name"), "Ann");
}

// The last case leaves a working database at the path, but a different one. Checking only that a
// file exists would miss it, and saves would go on into the file that was taken away.
INSTANTIATE_TEST_SUITE_P(
    Ways, GoneFileTest,
    ::testing::Values(
        GoneCase{"FolderDeleted",
                 [](const fs::path& file, const fs::path&) { fs::remove_all(file.parent_path()); }},
        GoneCase{"FileDeleted", [](const fs::path& file, const fs::path&) { fs::remove(file); }},
        GoneCase{"FolderMovedAway",
                 [](const fs::path& file, const fs::path& elsewhere) {
                   fs::rename(file.parent_path(), elsewhere);
                 }},
        GoneCase{"FileReplaced",
                 [](const fs::path& file, const fs::path& elsewhere) {
                   fs::remove(file);
                   RunSql(elsewhere, "CREATE TABLE other(x);");
                   fs::rename(elsewhere, file);
                 }}),
    [](const ::testing::TestParamInfo<GoneCase>& info) { return info.param.name; });

TEST_F(StoreFaultTest, AStoreOfOursPutInThePlaceOfTheGamesFileIsKeptAside) {
  const fs::path other = folder_.path() / "other.sqlite3";
  // The temporary store closes at the end of this statement, so the file is complete before it is
  // moved into place below.
  SqlitePreferenceStore::Open(other, {})->SetString(PlayerNameKey(1), "Bea");
  auto store = Open();
  KeepSomething(*store);
  fs::remove(file_);
  fs::rename(other, file_);
  SaveMatch(*store, 3);
  EXPECT_EQ(ValueInFile(file_, "P1_Name"), "Ann");
  EXPECT_EQ(ValueInFile(file_, "P2_Name"), std::nullopt) << "the file holds what the game holds";
  bool kept = false;
  for (const auto& entry : fs::directory_iterator(folder_.path())) {
    const std::string name = entry.path().filename().string();
    // Skips the log and shared-memory files that may have moved along with the store, as they are
    // no databases that could be queried.
    if (name.find(".broken-") != std::string::npos && !name.ends_with("-wal") &&
        !name.ends_with("-shm")) {
      // Finding "Bea" shows that the set-aside file is the one that was put in, with its content
      // whole. The name is absent from the game's own file, so it cannot come from there.
      kept = kept || ValueInFile(entry.path(), "P2_Name") == "Bea";
    }
  }
  EXPECT_TRUE(kept) << "the store put in its place is kept aside";
}
#endif

}  // namespace
}  // namespace homeward
