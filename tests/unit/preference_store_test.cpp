/*
 * Holds the stores to one contract and then tests what the SQLite store leaves on disk. The typed
 * suite runs the same tests against the memory, SQLite and deferred stores, reading a whole store
 * through ListOf and comparing it with the expected pairs. The SQLite tests open one path
 * repeatedly through their fixture, so a second store shows what really reached the file, and both
 * openings log into the same list. A killed game is imitated by a forked child that ends without
 * destructors, and a broken file by bytes laid at the path before the store is opened.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/deferred_preference_store.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/sqlite_preference_store.h"
#include "support/processes.h"
#include "support/store_files.h"

namespace homeward {
namespace {

namespace fs = std::filesystem;
using Value = PreferenceStore::Value;
using Listing = std::vector<std::pair<std::string, Value>>;
using testing::LogLines;
using testing::ReadBytes;
using testing::RunSql;
using testing::TempFolder;
using testing::WriteBytes;

// Keeps the order in which All() yields its entries, so comparing two listings checks the order
// too. The values stay variants, so the int 0 and an empty text do not compare equal.
Listing ListOf(const PreferenceStore& store) {
  Listing listing;
  for (const PreferenceStore::Entry& entry : store.All())
    listing.emplace_back(entry.key, entry.value);
  return listing;
}

// Searches the file's own folder, which must exist, for names that begin with the file name and
// ".broken-". The -wal and -shm companions are skipped so that a database moved together with its
// log counts once. Directory order is unspecified, so a caller that compares several files has to
// sort.
std::vector<fs::path> AsideFiles(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".broken-";
  std::vector<fs::path> found;
  for (const auto& item : fs::directory_iterator(file.parent_path())) {
    const std::string name = item.path().filename().string();
    const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
    if (name.starts_with(prefix) && !companion) found.push_back(item.path());
  }
  return found;
}

struct MemoryStoreMaker {
  static std::unique_ptr<PreferenceStore> Make(const fs::path&) {
    return std::make_unique<MemoryPreferenceStore>();
  }
};

struct SqliteStoreMaker {
  static std::unique_ptr<PreferenceStore> Make(const fs::path& folder) {
    return SqlitePreferenceStore::Open(folder / "prefs.db", {});
  }
};

// A start's store that holds its writes for a store opened later: it reads back the same.
struct DeferredStoreMaker {
  static std::unique_ptr<PreferenceStore> Make(const fs::path& folder) {
    // Starts with no entries. The opener captures the folder by value because it may run after
    // Make has returned.
    auto store = std::make_unique<DeferredPreferenceStore>(
        std::vector<PreferenceStore::Entry>{},
        [folder] { return SqlitePreferenceStore::Open(folder / "prefs.db", {}); },
        [](std::string_view) {});
    store->HoldWrites();
    return store;
  }
};

// The order of the members matters: folder_ is built first, so its path exists when Make runs, and
// it is destroyed last, so the store is closed before its folder goes.
template <typename Maker>
class PreferenceStoreTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  std::unique_ptr<PreferenceStore> store_ = Maker::Make(folder_.path());
};

using Makers = ::testing::Types<MemoryStoreMaker, SqliteStoreMaker, DeferredStoreMaker>;
TYPED_TEST_SUITE(PreferenceStoreTest, Makers);

TYPED_TEST(PreferenceStoreTest, MissingKeyReadsAsZeroAndEmpty) {
  // The fixture is a dependent base class here, so its members are found only through this->.
  PreferenceStore& store = *this->store_;
  EXPECT_FALSE(store.HasKey("diceSave"));
  EXPECT_EQ(store.GetInt("diceSave"), 0);
  EXPECT_EQ(store.GetString("diceSave"), "");
  // Comes after the reads on purpose: a getter that created the key it was asked for would show up
  // in this listing.
  EXPECT_TRUE(ListOf(store).empty());
}

TYPED_TEST(PreferenceStoreTest, ValueReadsBackOnlyAsItsOwnType) {
  PreferenceStore& store = *this->store_;
  // The texts "12" and " 3 " look like numbers but must not be converted: GetInt("digits") gives
  // 0, not 12. The same holds the other way, so GetString("max") is empty. The two int limits
  // would show a value narrowed on its way in or out.
  const Listing cases = {
      {"zero", 0},       {"negative", -7},    {"max", INT_MAX},
      {"min", INT_MIN},  {"empty", ""},       {"digits", "12"},
      {"spaced", " 3 "}, {"word", "English"}, {"bignum", "9999999999999999999999"},
  };
  for (const auto& [key, value] : cases) {
    if (const int* number = std::get_if<int>(&value)) {
      store.SetInt(key, *number);
    } else {
      store.SetString(key, std::get<std::string>(value));
    }
  }
  // Reads start after the last write, so a write that disturbed a key stored earlier is noticed as
  // well.
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(store.HasKey(key));
    const int* number = std::get_if<int>(&value);
    EXPECT_EQ(store.GetInt(key), number != nullptr ? *number : 0);
    EXPECT_EQ(store.GetString(key), number != nullptr ? "" : std::get<std::string>(value));
  }
}

TYPED_TEST(PreferenceStoreTest, EmptyKeyAndEmptyTextAreOrdinaryValues) {
  PreferenceStore& store = *this->store_;
  // A default string_view has a null data pointer. SQLite binds a null text pointer as NULL, so
  // this checks that such a view still arrives as an empty text under an empty key.
  store.SetString(std::string_view{}, std::string_view{});
  EXPECT_TRUE(store.HasKey(""));
  EXPECT_EQ(store.GetString(""), "");
  EXPECT_EQ(ListOf(store), (Listing{{"", ""}}));
}

TYPED_TEST(PreferenceStoreTest, WriteReplacesValueOfEitherType) {
  PreferenceStore& store = *this->store_;
  store.SetInt("music", 1);
  store.SetString("music", "on");
  // A key has one value of one type. Once "on" is written the earlier 1 must no longer be
  // readable, and after the int 0 the text must be gone again, leaving a single entry.
  EXPECT_EQ(store.GetInt("music"), 0);
  EXPECT_EQ(store.GetString("music"), "on");
  store.SetInt("music", 0);
  EXPECT_EQ(store.GetString("music"), "");
  EXPECT_EQ(ListOf(store), (Listing{{"music", 0}}));
}

TYPED_TEST(PreferenceStoreTest, DeleteRemovesOnlyThatKeyAndIgnoresMissingOnes) {
  PreferenceStore& store = *this->store_;
  store.SetString("diceSave", "123456");
  store.SetInt("currentPlayer", 2);
  store.DeleteKey("diceSave");
  // Deleting a key that was never written must do nothing, so currentPlayer is still the one entry
  // left.
  store.DeleteKey("neverWritten");
  EXPECT_FALSE(store.HasKey("diceSave"));
  EXPECT_EQ(store.GetString("diceSave"), "");
  EXPECT_EQ(ListOf(store), (Listing{{"currentPlayer", 2}}));
}

TYPED_TEST(PreferenceStoreTest, AllIsSortedByKeyBytes) {
  PreferenceStore& store = *this->store_;
  // Byte order puts the empty key first, then 'P' (0x50), '_' (0x5F), the lower-case letters, and
  // last "Ärger", whose UTF-8 form begins with 0xC3. A collation by locale or without regard to
  // case would give another order.
  for (const char* key : {"sound", "P2_Name", "Ärger", "P1_Name", "language", "_Save", ""}) {
    store.SetString(key, key);
  }
  std::vector<std::string> keys;
  for (const auto& [key, value] : ListOf(store)) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"", "P1_Name", "P2_Name", "_Save", "language", "sound",
                                            "Ärger"}));
}

TYPED_TEST(PreferenceStoreTest, GroupReadsItsOwnWritesAndDoesNotNest) {
  PreferenceStore& store = *this->store_;
  // The calls are unbalanced on purpose: a commit with no group open, a begin inside an open group
  // and one commit too many. None of them may lose a write or keep the later write of "sound" from
  // being stored.
  store.CommitGroup();
  store.BeginGroup();
  store.SetInt("currentPlayer", 3);
  store.BeginGroup();
  store.SetString("diceSave", "6");
  EXPECT_EQ(store.GetInt("currentPlayer"), 3);
  EXPECT_EQ(store.GetString("diceSave"), "6");
  store.CommitGroup();
  store.CommitGroup();
  store.SetInt("sound", 1);
  EXPECT_EQ(ListOf(store), (Listing{{"currentPlayer", 3}, {"diceSave", "6"}, {"sound", 1}}));
}

// Quotes, semicolons and SQL fragments must arrive as plain data in keys and values alike.
const std::vector<std::string>& AwkwardTexts() {
  static const std::vector<std::string> texts = {
      "it's",
      "say \"hi\"",
      "a;b",
      "'); DROP TABLE prefs; --",
      "?1 ?2 :name @x $y",
      "%s%n%d",
      "back\\slash",
      "line\nbreak\ttab",
      "Größe ñ Ωμέγα 日本語 🎲",
      "",
  };
  return texts;
}

TYPED_TEST(PreferenceStoreTest, AwkwardTextIsStoredVerbatim) {
  PreferenceStore& store = *this->store_;
  Listing expected;
  for (const std::string& text : AwkwardTexts()) {
    store.SetString(text, text + text);
    // The value is the key doubled, so a store that mixed up the two would be caught. For the
    // empty text both are empty.
    expected.push_back({text, text + text});
  }
  // std::string compares its characters as unsigned bytes, which is the order All() has to
  // deliver.
  std::sort(expected.begin(), expected.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  EXPECT_EQ(ListOf(store), expected);
  for (const std::string& text : AwkwardTexts()) EXPECT_EQ(store.GetString(text), text + text);
}

// The "data" folder does not exist at first, so opening the store has to create it. Tests that
// write the file themselves before the first Open() must create the folder first.
class SqlitePreferenceStoreTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  fs::path file_ = folder_.path() / "data" / "prefs.db";
  LogLines log_;

  [[nodiscard]] std::unique_ptr<SqlitePreferenceStore> Open() {
    return SqlitePreferenceStore::Open(file_, log_.Sink());
  }
};

TEST_F(SqlitePreferenceStoreTest, ValuesSurviveReopenWithoutComplaint) {
  Listing written;
  {
    auto store = Open();
    ASSERT_NE(store, nullptr);
    store->SetInt("music", 1);
    store->SetString("language", "German");
    store->SetString("gone", "x");
    store->DeleteKey("gone");
    for (const std::string& text : AwkwardTexts()) store->SetString("name " + text, text);
    // Taken while the first store is still open; the end of the block then closes it. "gone" was
    // written and deleted before, so the reopened store must also remember a deletion.
    written = ListOf(*store);
  }
  auto reopened = Open();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(ListOf(*reopened), written);
  EXPECT_EQ(reopened->GetInt("music"), 1);
  EXPECT_TRUE(log_.lines.empty());
}

#ifdef __EMSCRIPTEN__
// A browser copies the file away whole, so every commit must be in the file itself.
constexpr std::string_view kExpectedJournal = "delete";
#else
constexpr std::string_view kExpectedJournal = "wal";
#endif

std::string JournalMode(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string mode;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      mode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return mode;
}

TEST_F(SqlitePreferenceStoreTest, FileUsesTheJournalOfItsPlatform) {
  // Closes the store at once, so the next line sees the mode a new connection finds in the file
  // and not that of a live store.
  Open().reset();
  EXPECT_EQ(JournalMode(file_), kExpectedJournal);
}

// A store as a build that kept a write-ahead log left it when its page went away: the last
// commits only in the log, never folded into the file, and the log's index dropped as the page
// drops it.
TEST_F(SqlitePreferenceStoreTest, StoreLeftWithItsWriteAheadLogOpensWithAllItsData) {
  // The temporary store is destroyed at the end of this statement, so the table exists and the
  // file is closed before the raw connection opens it.
  Open()->SetString("P1_Name", "Ann");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    // The last connection to close normally folds the log into the file and deletes it. This
    // switch prevents that and has to be set before the close below.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode = WAL;"
                           "INSERT INTO prefs VALUES('diceSave', 4324, NULL),"
                           " ('isOnBoard', NULL, '0000000000000100');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const fs::path log = file_.string() + "-wal";
  // Guards the setup: without a log that holds something, the rest would pass and prove nothing.
  ASSERT_GT(fs::file_size(log), 0u);
  fs::remove(file_.string() + "-shm");

  const Listing left{{"P1_Name", "Ann"}, {"diceSave", 4324}, {"isOnBoard", "0000000000000100"}};
  {
    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(ListOf(*store), left);
    EXPECT_EQ(JournalMode(file_), kExpectedJournal);
    // With a rollback journal the log is folded into the file, which alone holds it all.
    if (kExpectedJournal == "delete") {
      EXPECT_FALSE(fs::exists(log));
    }
  }
  // Opens once more, because the first opening may have folded the log away and the data must
  // still be there afterwards.
  EXPECT_EQ(ListOf(*Open()), left);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(SqlitePreferenceStoreTest, DestroyingTheStoreCommitsAnOpenGroup) {
  {
    auto store = Open();
    // No CommitGroup follows. The end of the block destroys the store, and that alone has to
    // commit.
    store->BeginGroup();
    store->SetString("diceSave", "1");
  }
  EXPECT_EQ(Open()->GetString("diceSave"), "1");
}

// The child opens its own store, lets `work` use it and ends with _exit, so no destructor gets
// to commit or close anything, as when the game is killed. Returns the child's exit status: 0
// when `work` returned true.
int InChildThatDies(const fs::path& file, const std::function<bool(PreferenceStore&)>& work) {
  // SQLite connections must not be carried across a fork, so callers close their stores on the
  // file before they come here. The child reports through its exit status because a failed
  // expectation in its copy of the process would not reach the parent. A store that did not open
  // gives 1, and a child ended by a signal gives -1.
  const pid_t child = fork();
  if (child == 0) {
    auto store = SqlitePreferenceStore::Open(file, {});
    _exit(store != nullptr && work(*store) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Includes a deletion besides the three writes, so a group that is undone must also bring back a
// key it removed.
void WriteSavedMatch(PreferenceStore& store) {
  store.SetInt("currentPlayer", 2);
  store.SetString("diceSave", "5");
  store.SetString("isOnBoard", "1100");
  store.DeleteKey("language");
}

TEST_F(SqlitePreferenceStoreTest, GroupCutOffByADeadProcessLeavesNoTrace) {
  HOMEWARD_NEEDS_PROCESSES();
  {
    auto store = Open();
    store->SetInt("currentPlayer", 1);
    store->SetString("language", "English");
  }
  const Listing before = ListOf(*Open());
  const int status = InChildThatDies(file_, [](PreferenceStore& store) {
    store.BeginGroup();
    WriteSavedMatch(store);
    // The child confirms that it sees its own uncommitted changes. Status 0 therefore proves that
    // the group had really been written to before the process died.
    return store.GetString("isOnBoard") == "1100" && !store.HasKey("language");
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(ListOf(*Open()), before);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(SqlitePreferenceStoreTest, CommittedGroupSurvivesADeadProcess) {
  HOMEWARD_NEEDS_PROCESSES();
  Open()->SetString("language", "English");
  const int status = InChildThatDies(file_, [](PreferenceStore& store) {
    store.BeginGroup();
    WriteSavedMatch(store);
    store.CommitGroup();
    return true;
  });
  ASSERT_EQ(status, 0);
  // "language" is missing because the group deleted it; the deletion is committed together with
  // the writes.
  EXPECT_EQ(ListOf(*Open()),
            (Listing{{"currentPlayer", 2}, {"diceSave", "5"}, {"isOnBoard", "1100"}}));
}

TEST_F(SqlitePreferenceStoreTest, SingleWriteSurvivesADeadProcess) {
  HOMEWARD_NEEDS_PROCESSES();
  const int status = InChildThatDies(file_, [](PreferenceStore& store) {
    // With no group open, a write has to be committed by the time the call returns, as nothing
    // runs after it but _exit.
    store.SetInt("sound", 1);
    return true;
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(Open()->GetInt("sound"), 1);
}

// Another program's database, made at `file` through a connection of the test's own.
std::string ForeignDatabase(const fs::path& file, const char* sql) {
  RunSql(file, sql);
  std::string bytes = ReadBytes(file);
  fs::remove(file);
  return bytes;
}

// The bytes come from a function, so they are built when the test runs and inside its own
// temporary folder. The name becomes the end of the test's name, so it must be unique and made of
// letters, digits and underscores.
struct UnusableFile {
  const char* name;
  std::function<std::string(const fs::path& scratch)> bytes;
};

class UnusableFileTest : public SqlitePreferenceStoreTest,
                         public ::testing::WithParamInterface<UnusableFile> {};

TEST_P(UnusableFileTest, IsMovedAsideWithOneLogLineAndAFreshStoreStarts) {
  fs::create_directories(file_.parent_path());
  const std::string original = GetParam().bytes(folder_.path() / "scratch.db");
  // SQLite takes an empty file for a new database, so empty bytes would not be an unusable file at
  // all.
  ASSERT_FALSE(original.empty());
  WriteBytes(file_, original);

  auto store = Open();
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(ListOf(*store).empty());
  store->SetString("language", "Dutch");
  EXPECT_EQ(store->GetString("language"), "Dutch");

  const std::vector<fs::path> aside = AsideFiles(file_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(std::regex_match(aside[0].filename().string(),
                               std::regex(R"(prefs\.db\.broken-\d{8}-\d{6})")));
  // Compared with == inside EXPECT_TRUE so that a failure does not print thousands of binary
  // bytes.
  EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the aside file was changed";
  ASSERT_EQ(log_.lines.size(), 1u);
  // The space after the path matters: the aside file's path begins with the same characters, so
  // without it the line would match even if it named the aside file alone.
  EXPECT_NE(log_.lines[0].find(file_.string() + " "), std::string::npos) << log_.lines[0];
  EXPECT_NE(log_.lines[0].find(aside[0].string()), std::string::npos) << log_.lines[0];

  store.reset();
  EXPECT_EQ(Open()->GetString("language"), "Dutch");
  // Still one line: the fresh store must open as a good one and not be moved aside in its turn.
  EXPECT_EQ(log_.lines.size(), 1u);
}

std::string RandomBytes(const fs::path&) {
  // A fixed seed gives the same bytes on each run of a build, so a failure can be repeated.
  std::mt19937 generator(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(8192, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(generator));
  return bytes;
}

std::string SqliteHeaderThenGarbage(const fs::path& scratch) {
  std::string bytes = RandomBytes(scratch);
  // The length is given because the magic string includes its closing zero byte: 15 characters and
  // the zero make 16.
  const std::string header("SQLite format 3", 16);
  bytes.replace(0, header.size(), header);
  return bytes;
}

std::string OursWithDamagedPages(const fs::path& scratch) {
  {
    auto store = SqlitePreferenceStore::Open(scratch, {});
    // 400 values of 64 bytes are 25600 bytes, more than six pages of 4096, so there are pages
    // after the first to damage.
    for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(64, 'v'));
  }
  std::string bytes = ReadBytes(scratch);
  fs::remove(scratch);
  const size_t pageSize = 4096;
  // Starts at the second page, so the file header and the schema on the first stay intact. The
  // first 64 bytes of the later pages are overwritten, where a b-tree page keeps its header, so
  // the damage lies deeper than a look at the start of the file.
  for (size_t at = pageSize; at + 64 < bytes.size(); at += pageSize)
    bytes.replace(at, 64, 64, '\x7f');
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableFileTest,
    ::testing::Values(
        UnusableFile{"RandomBytes", RandomBytes},
        UnusableFile{"TextFile", [](const fs::path&) { return std::string("music=1\nsound=0\n"); }},
        UnusableFile{"SqliteHeaderThenGarbage", SqliteHeaderThenGarbage},
        UnusableFile{"OursWithDamagedPages", OursWithDamagedPages},
        UnusableFile{"PrefsTableWithOtherColumns",
                     [](const fs::path& scratch) {
                       return ForeignDatabase(scratch,
                                              "CREATE TABLE prefs(name TEXT, data BLOB);"
                                              "INSERT INTO prefs VALUES('music', x'01');");
                     }},
        UnusableFile{"OtherTablesOnly",
                     [](const fs::path& scratch) {
                       return ForeignDatabase(scratch,
                                              "CREATE TABLE scores(player TEXT, points INTEGER);"
                                              "INSERT INTO scores VALUES('Ann', 12);");
                     }},
        UnusableFile{"OurTableWithoutOurStamp",
                     [](const fs::path& scratch) {
                       return ForeignDatabase(
                           scratch,
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER,"
                           " text_value TEXT);"
                           "INSERT INTO prefs VALUES('music', 1, NULL);");
                     }},
        UnusableFile{"OurStampWithoutOurTable",
                     [](const fs::path& scratch) {
                       return ForeignDatabase(scratch,
                                              "CREATE TABLE settings(key TEXT);"
                                              "PRAGMA application_id = 1215133540;"
                                              "PRAGMA user_version = 1;");
                     }}),
    [](const ::testing::TestParamInfo<UnusableFile>& info) { return info.param.name; });

TEST_F(SqlitePreferenceStoreTest, RepeatedBreakageKeepsEveryAsideFile) {
  fs::create_directories(file_.parent_path());
  const std::vector<std::string> originals = {"first broken file", "second broken file",
                                              "third broken file"};
  for (const std::string& original : originals) {
    WriteBytes(file_, original);
    // The fresh store is closed again at once, and the next round overwrites its file. The rounds
    // follow each other so quickly that a name taken from the clock alone could repeat, yet no
    // earlier aside file may be lost.
    ASSERT_NE(Open(), nullptr);
  }
  std::vector<std::string> kept;
  for (const fs::path& aside : AsideFiles(file_)) kept.push_back(ReadBytes(aside));
  // The directory gives no fixed order; the originals are already listed alphabetically.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, originals);
  EXPECT_EQ(log_.lines.size(), originals.size());
}

TEST_F(SqlitePreferenceStoreTest, ForeignDatabaseGoesAsideWithItsWriteAheadLog) {
  fs::create_directories(file_.parent_path());
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode = WAL; CREATE TABLE scores(points INTEGER);"
                           "INSERT INTO scores VALUES(42);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const fs::path log = file_.string() + "-wal";
  // Both files are read before the store opens the path, and the aside copies are compared before
  // SQLite opens them below, since opening can change a database and its log.
  const std::string originalFile = ReadBytes(file_);
  const std::string originalLog = ReadBytes(log);
  ASSERT_FALSE(originalLog.empty());

  ASSERT_NE(Open(), nullptr);
  const std::vector<fs::path> aside = AsideFiles(file_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(ReadBytes(aside[0]) == originalFile) << "the aside file was changed";
  EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == originalLog) << "its WAL was not kept";
  sqlite3* db = nullptr;
  // SQLite looks for the log under the database's name with "-wal" added. The table and its 42
  // were never folded into the main file, so this query works only if both files were moved under
  // matching names.
  ASSERT_EQ(sqlite3_open(aside[0].c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT points FROM scores", -1, &statement, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(statement, 0), 42);
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

TEST_F(SqlitePreferenceStoreTest, PathThatCannotHoldAStoreGivesNullAndOneLogLine) {
  const fs::path plainFile = folder_.path() / "plain";
  WriteBytes(plainFile, "x");
  const fs::path folder = folder_.path() / "folder";
  fs::create_directories(folder);
  // The first path has a plain file where its folder should be, and the second is itself a folder.
  // Neither may be moved aside to make room, which the two checks after the loop confirm.
  for (const fs::path& path : {plainFile / "prefs.db", folder}) {
    SCOPED_TRACE(path.string());
    log_.lines.clear();
    EXPECT_EQ(SqlitePreferenceStore::Open(path, log_.Sink()), nullptr);
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_NE(log_.lines[0].find(path.string()), std::string::npos) << log_.lines[0];
  }
  EXPECT_EQ(ReadBytes(plainFile), "x");
  EXPECT_TRUE(fs::is_directory(folder));
}

}  // namespace
}  // namespace homeward
