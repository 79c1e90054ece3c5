// The copy of the store's entries that a start reads before the store opens: its own format, when
// it matches the store file, and the store that answers from it until the real one opens.

#include "platform/store/store_copy.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/digest.h"
#include "platform/store/deferred_preference_store.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_file.h"
#include "platform/store/sqlite_preference_store.h"
#include "support/full_disk.h"
#include "support/store_files.h"

namespace homeward {
namespace {

namespace fs = std::filesystem;
using Entry = PreferenceStore::Entry;
using Listing = std::vector<std::pair<std::string, PreferenceStore::Value>>;
using testing::LogLines;
using testing::ReadBytes;
using testing::RunSql;
using testing::TempFolder;
using testing::WriteBytes;

// Keeps the order of the entries, so comparing two listings also checks the order in which a store
// or a copy gives its keys.
Listing ListOf(const std::vector<Entry>& entries) {
  Listing listing;
  for (const Entry& entry : entries) listing.emplace_back(entry.key, entry.value);
  return listing;
}

std::vector<Entry> SomeEntries() {
  // The keys stand in ascending byte order, capitals before small letters, because the decoder
  // refuses a copy whose keys are out of order; a new entry must go in its sorted place. The
  // length 7 carries the zero byte inside the name: 3 + 1 + 3.
  return {{"", std::string("empty key")},
          {"P1_Name", std::string("Ann\0Bea", 7)},
          {"P2_Name", std::string()},
          {"currentPlayer", 2},
          {"high", INT_MAX},
          {"low", INT_MIN},
          {"name", std::string("Зоя ✓")}};
}

// Every copy the tests decode as another version would write it: its checksum made whole again.
std::string WithChecksumRedone(std::string bytes) {
  // The last 8 bytes are the old checksum, and the new one covers all that is left. The input must
  // have at least 8 bytes, or the subtraction wraps.
  bytes.resize(bytes.size() - 8);
  std::uint64_t sum = Digest().Add(bytes).Value();
  // The lowest byte goes first: a sum of 0x0102 is written as 02, 01 and six zero bytes.
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((sum >> (8 * i)) & 0xff));
  return bytes;
}

TEST(StoreCopyFormat, EntriesOfBothKindsComeBackExactlyWithTheStoresFingerprint) {
  const StoreCopy copy{{8192, 0x0123456789abcdefULL}, SomeEntries()};
  const std::optional<StoreCopy> back = DecodeStoreCopy(EncodeStoreCopy(copy));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->store, copy.store);
  EXPECT_EQ(ListOf(back->entries), ListOf(copy.entries));
  const std::optional<StoreCopy> none = DecodeStoreCopy(EncodeStoreCopy({{0, 0}, {}}));
  // An empty copy has to decode to a value with no entries, not to an empty optional, which stands
  // for a copy that cannot be read.
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->entries.empty());
}

TEST(StoreCopyFormat, ADamagedCutOffForeignOrOtherVersionCopyIsNotRead) {
  const std::string bytes = EncodeStoreCopy({{8192, 42}, SomeEntries()});
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::string damaged = bytes;
    // Flipping a bit always changes the byte, whatever it held, so each position in the copy is
    // really damaged once.
    damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
    EXPECT_FALSE(DecodeStoreCopy(damaged)) << "byte " << at << " changed";
  }
  // Stops one short of the full size, since the uncut copy is valid.
  for (size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(DecodeStoreCopy(bytes.substr(0, size))) << "cut off after " << size << " bytes";
  }
  EXPECT_FALSE(DecodeStoreCopy(bytes + '\0')) << "a byte after its end";
  EXPECT_FALSE(DecodeStoreCopy("SQLite format 3"));
  EXPECT_FALSE(DecodeStoreCopy(std::string(200, '\0')));

  std::string otherVersion = bytes;
  otherVersion[8] = 2;
  // With the checksum made right again, only the changed version byte can be the reason for the
  // refusal.
  EXPECT_FALSE(DecodeStoreCopy(WithChecksumRedone(otherVersion)));
  // Whole by its checksum, but with its keys out of order, as no store lists them.
  const std::string unordered = EncodeStoreCopy({{1, 1}, {{"b", 1}, {"a", 2}}});
  EXPECT_FALSE(DecodeStoreCopy(unordered));
  // A length that runs past the end.
  std::string tooLong = EncodeStoreCopy({{1, 1}, {{"key", std::string("text")}}});
  // Raises one byte of a stored length. The checksum is redone afterwards, so the decoder has to
  // notice the length itself before it reads past the data.
  tooLong[32] = 0x7f;
  EXPECT_FALSE(DecodeStoreCopy(WithChecksumRedone(tooLong)));
}

// A store file of the test's own with a few entries, closed as a run ends.
class StoreCopyFileTest : public ::testing::Test {
 protected:
  // Returns with the store closed, as the pointer dies here, and callers rely on that to take a
  // copy. A failed ASSERT leaves only this helper, not the test that called it.
  void MakeStore() {
    std::unique_ptr<SqlitePreferenceStore> store = SqlitePreferenceStore::Open(file_, log_.Sink());
    ASSERT_NE(store, nullptr);
    store->SetString("P1_Name", "Ann");
    {
      // The inner block ends the group before the store itself goes away.
      PreferenceWriteGroup group(*store);
      store->SetInt("currentPlayer", 2);
      store->SetInt("language", 3);
    }
  }
  // Written in key order, in which "P1_Name" comes before "currentPlayer".
  [[nodiscard]] static Listing Stored() {
    return {{"P1_Name", std::string("Ann")}, {"currentPlayer", 2}, {"language", 3}};
  }
  [[nodiscard]] Listing Matched() const {
    std::optional<std::vector<Entry>> entries = MatchingStoreCopy(file_);
    // The made-up entry tells "the copy does not match" from "it matches and holds nothing", which
    // would both be an empty listing otherwise.
    return entries ? ListOf(*entries) : Listing{{"(no match)", 0}};
  }

  // Must stay above file_, whose initial value is built from this folder's path.
  TempFolder folder_;
  fs::path file_ = folder_.path() / "prefs.sqlite3";
  LogLines log_;
};

TEST_F(StoreCopyFileTest, ACopyTakenAfterTheStoreClosedMatchesItUntilTheFileChanges) {
  MakeStore();
  EXPECT_FALSE(fs::exists(file_.string() + "-wal")) << "the store closed with its log folded in";
  KeepStoreCopy(file_, log_.Sink());
  EXPECT_EQ(Matched(), Stored());
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(StoreCopyFileTest, WithoutAnyStoreTheCopyIsEmptyWhateverCopyLies) {
  EXPECT_EQ(Matched(), Listing{});
  MakeStore();
  KeepStoreCopy(file_, log_.Sink());
  // Only the store file is removed and its copy stays. The answer must be an empty match, as for a
  // first start, and not the old entries.
  fs::remove(file_);
  EXPECT_EQ(Matched(), Listing{}) << "a copy left of a file that went is of nothing";
}

TEST_F(StoreCopyFileTest, AChangedStoreFileOrOneWithALogOrJournalIsNotMatched) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> change;
  };
  const Case cases[] = {
      {"one byte",
       [](const fs::path& file) {
         std::string bytes = ReadBytes(file);
         // Changes the last byte and keeps the size, so comparing sizes alone would not notice it.
         bytes[bytes.size() - 1] = static_cast<char>(bytes.back() ^ 1);
         WriteBytes(file, bytes);
       }},
      {"a longer file", [](const fs::path& file) { WriteBytes(file, ReadBytes(file) + '\0'); }},
      {"a write-ahead log beside it",
       [](const fs::path& file) { WriteBytes(file.string() + "-wal", "log"); }},
      {"a journal beside it",
       [](const fs::path& file) { WriteBytes(file.string() + "-journal", "journal"); }},
      {"another program's write",
       [](const fs::path& file) {
         // Leaving write-ahead mode puts the change in the main file with no log beside it, so the
         // difference must be found in the file's own content.
         RunSql(file,
                "PRAGMA journal_mode = DELETE; UPDATE prefs SET int_value = 9 WHERE key = "
                "'language'");
       }},
      {"something else at its path",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_directory(file);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder; a log, journal or directory left by the case before
    // would spoil the match on its own.
    fs::remove_all(folder_.path());
    fs::create_directories(folder_.path());
    MakeStore();
    KeepStoreCopy(file_, log_.Sink());
    // Proves the match first, so that the mismatch below can only come from the change.
    ASSERT_EQ(Matched(), Stored());
    c.change(file_);
    EXPECT_EQ(Matched(), (Listing{{"(no match)", 0}}));
  }
}

TEST_F(StoreCopyFileTest, AnEmptyLogBesideTheFileHoldsNothingAndStillMatches) {
  MakeStore();
  KeepStoreCopy(file_, log_.Sink());
  WriteBytes(file_.string() + "-wal", "");
  EXPECT_EQ(Matched(), Stored());
}

TEST_F(StoreCopyFileTest, NoCopyIsTakenOfAFileThatIsNotOneOfOurStoresWhole) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"another program's database",
       [](const fs::path& file) { RunSql(file, "CREATE TABLE other(x)"); }},
      {"a newer version's store",
       [](const fs::path& file) {
         // The version number 2 and the different columns make this a store that this version
         // cannot read as its own.
         RunSql(file,
                "CREATE TABLE prefs(key TEXT PRIMARY KEY, stuff BLOB);"
                "PRAGMA application_id = 1215133540; PRAGMA user_version = 2;");
       }},
      {"not a database", [](const fs::path& file) { WriteBytes(file, std::string(4096, 'x')); }},
      {"ours, with damaged pages",
       [](const fs::path& file) {
         {
           std::unique_ptr<SqlitePreferenceStore> store = SqlitePreferenceStore::Open(file, {});
           // 400 values of 64 bytes come to 25600 bytes, so the file runs well past its first 4096
           // bytes and there is something to damage.
           for (int i = 0; i < 400; ++i) {
             store->SetString("key" + std::to_string(i), std::string(64, 'v'));
           }
         }
         std::string bytes = ReadBytes(file);
         // Starts at 4096 and so leaves the beginning of the file intact: it still looks like a
         // store of the game, and the damage shows only further in.
         for (size_t at = 4096; at + 64 < bytes.size(); at += 4096) bytes.replace(at, 64, 64, 'x');
         WriteBytes(file, bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_.path());
    fs::create_directories(folder_.path());
    c.make(file_);
    KeepStoreCopy(file_, log_.Sink());
    EXPECT_FALSE(fs::exists(StoreCopyPath(file_)));
  }
}

#ifndef __EMSCRIPTEN__
// A page's store keeps a rollback journal, which holds nothing once a commit has returned.
TEST_F(StoreCopyFileTest, NoCopyIsTakenWhileTheWriteAheadLogHoldsCommits) {
  std::unique_ptr<SqlitePreferenceStore> store = SqlitePreferenceStore::Open(file_, {});
  // The commit sits in the write-ahead log while the store is open, so a copy of the main file now
  // would lack it.
  store->SetInt("music", 1);
  KeepStoreCopy(file_, log_.Sink());
  EXPECT_FALSE(fs::exists(StoreCopyPath(file_)));
  // Closing folds the log into the file, after which the same call does take a copy.
  store.reset();
  KeepStoreCopy(file_, log_.Sink());
  EXPECT_EQ(Matched(), (Listing{{"music", 1}}));
}
#endif

TEST_F(StoreCopyFileTest, ARowBreakingTheTablesRuleIsLeftOutOfTheCopyAsTheStoreReadsIt) {
  MakeStore();
  RunSql(file_,
         "PRAGMA ignore_check_constraints = 1; PRAGMA journal_mode = DELETE;"
         "INSERT INTO prefs(key, int_value, text_value) VALUES ('broken', 1, 'x')");
  KeepStoreCopy(file_, log_.Sink());
  EXPECT_EQ(Matched(), Stored());
}

// The real store behind the deferred one, counted as it opens.
struct Opening {
  int opened = 0;
  // What the real store holds when it opens; set it before the first write, since the opener reads
  // it only then.
  Listing entries;
  std::vector<Listing> seen;  // what the real store held at each commit
  LogLines log;

  // The function returned points back at this object, so an Opening has to outlive the store it is
  // given to.
  [[nodiscard]] DeferredPreferenceStore::Opener Opener() {
    return [this] {
      ++opened;
      auto store = std::make_unique<MemoryPreferenceStore>();
      for (const auto& [key, value] : entries) {
        if (const int* number = std::get_if<int>(&value)) {
          store->SetInt(key, *number);
        } else {
          store->SetString(key, std::get<std::string>(value));
        }
      }
      return std::unique_ptr<PreferenceStore>(std::move(store));
    };
  }
};

std::vector<Entry> CopyOf(const Listing& listing) {
  std::vector<Entry> entries;
  for (const auto& [key, value] : listing) entries.push_back({key, value});
  return entries;
}

TEST(DeferredStore, ReadsComeFromTheCopyAndTheFirstWriteOrGroupOpensTheStoreFirst) {
  const Listing kept = {{"P1_Name", std::string("Ann")}, {"language", 3}};
  // One round opens the store with a plain write, the other with BeginGroup alone, before anything
  // is written in the group.
  for (const bool group : {false, true}) {
    Opening opening;
    opening.entries = kept;
    DeferredPreferenceStore store(CopyOf(kept), opening.Opener(), opening.log.Sink());
    EXPECT_EQ(store.GetString("P1_Name"), "Ann");
    EXPECT_EQ(store.GetInt("language"), 3);
    EXPECT_EQ(store.GetInt("P1_Name"), 0) << "a text read as an integer";
    EXPECT_FALSE(store.HasKey("music"));
    EXPECT_EQ(ListOf(store.All()), kept);
    EXPECT_EQ(store.Notice(), StoreNotice::kNone);
    EXPECT_EQ(opening.opened, 0);
    if (group) {
      store.BeginGroup();
    } else {
      store.SetInt("music", 0);
    }
    EXPECT_EQ(opening.opened, 1);
    EXPECT_TRUE(store.IsOpen());
    if (group) {
      store.SetInt("music", 0);
      store.CommitGroup();
    }
    EXPECT_EQ(store.GetInt("music"), 0);
    EXPECT_TRUE(store.HasKey("music"));
    // Open returns true only when the real store differs from the copy. Here it is open already,
    // so the call neither opens it again nor reports a difference.
    EXPECT_FALSE(store.Open()) << "opened once";
    EXPECT_EQ(opening.opened, 1);
    EXPECT_TRUE(opening.log.lines.empty());
  }
}

TEST(DeferredStore, OnceOpenTheStoreAnswersAndAStoreUnlikeItsCopyIsSaidAndUsed) {
  struct Case {
    Listing copy;
    Listing kept;
    const char* parting;  // the key the log names; nothing when they agree
  };
  // The key named is the first one, in key order, where the two lists part: by value, by kind or
  // by being in one list only. With a and language in the copy and language alone in the store,
  // that is "a".
  const Case cases[] = {
      {{{"language", 3}}, {{"language", 3}}, nullptr},
      {{}, {}, nullptr},
      {{{"language", 3}}, {{"language", 5}}, "language"},
      {{{"language", 3}}, {{"language", std::string("3")}}, "language"},
      {{{"a", 1}, {"language", 3}}, {{"language", 3}}, "a"},
      {{{"language", 3}}, {{"a", 1}, {"language", 3}}, "a"},
      {{{"language", 3}}, {{"language", 3}, {"z", 1}}, "z"},
      {{{"language", 3}, {"z", 1}}, {{"language", 3}}, "z"},
  };
  for (const Case& c : cases) {
    Opening opening;
    opening.entries = c.kept;
    DeferredPreferenceStore store(CopyOf(c.copy), opening.Opener(), opening.log.Sink());
    EXPECT_EQ(ListOf(store.All()), c.copy);
    EXPECT_EQ(store.Open(), c.parting != nullptr);
    EXPECT_EQ(ListOf(store.All()), c.kept) << "the store answers once open";
    if (c.parting == nullptr) {
      EXPECT_TRUE(opening.log.lines.empty());
      // Where the two agree there is no log line, and the checks below would index an empty list.
      continue;
    }
    ASSERT_EQ(opening.log.lines.size(), 1U);
    EXPECT_NE(opening.log.lines[0].find("the first at \"" + std::string(c.parting) + "\""),
              std::string::npos)
        << opening.log.lines[0];
  }
}

TEST(DeferredStore, HeldWritesAreReadBackAndLandInTheStoreAsOneGroupWhenItOpens) {
  TempFolder folder;
  const fs::path file = folder.path() / "prefs.sqlite3";
  LogLines log;
  int opened = 0;
  // Held by pointer so that it can be closed before the file is read.
  auto store = std::make_unique<DeferredPreferenceStore>(
      std::vector<Entry>{{"P1_Name", std::string("Ann")}, {"music", 1}},
      [&] {
        ++opened;
        std::unique_ptr<PreferenceStore> real = OpenPreferenceFile(file, log.Sink());
        // Gives the real store the same entries as the copy, so that Open has no difference to
        // report.
        real->SetString("P1_Name", "Ann");
        real->SetInt("music", 1);
        return real;
      },
      log.Sink());
  // From here writes and groups collect in memory on top of the copy; without this call the first
  // write would open the store.
  store->HoldWrites();
  store->SetInt("language", 2);
  store->DeleteKey("music");
  {
    PreferenceWriteGroup group(*store);
    store->SetString("P2_Name", "Bea");
  }
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(store->Holding());
  EXPECT_EQ(store->GetInt("language"), 2);
  EXPECT_FALSE(store->HasKey("music"));
  EXPECT_EQ(
      ListOf(store->All()),
      (Listing{{"P1_Name", std::string("Ann")}, {"P2_Name", std::string("Bea")}, {"language", 2}}));
  // Held writes do not count as a difference: the comparison is between the copy and the store as
  // it was before they landed.
  EXPECT_FALSE(store->Open());
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(store->Holding());
  store.reset();
  EXPECT_EQ(testing::ValueInFile(file, "language"), "2");
  EXPECT_EQ(testing::ValueInFile(file, "P2_Name"), "Bea");
  EXPECT_EQ(testing::ValueInFile(file, "music"), std::nullopt);
}

TEST(DeferredStore, AStoreThatGoesOrIsAskedToSaveOpensOnlyToLandWhatItHolds) {
  for (const bool saved : {false, true}) {
    for (const bool wrote : {false, true}) {
      SCOPED_TRACE(std::string(saved ? "saved" : "gone") + (wrote ? ", wrote" : ""));
      Opening opening;
      {
        DeferredPreferenceStore store({}, opening.Opener(), opening.log.Sink());
        store.HoldWrites();
        // A group with no write in it must leave nothing to land, so the rounds that did not write
        // never open the store.
        store.BeginGroup();
        if (wrote) store.SetInt("language", 1);
        store.CommitGroup();
        EXPECT_EQ(opening.opened, 0) << "a group that wrote is held with the rest";
        if (saved) {
          EXPECT_TRUE(SavedEverything(store));
          EXPECT_EQ(opening.opened, wrote ? 1 : 0);
          EXPECT_EQ(store.GetInt("language"), wrote ? 1 : 0);
        }
      }
      // After a save the count stays at 1, so going away does not open the store a second time.
      // Without one, the destructor opens it to land the write.
      EXPECT_EQ(opening.opened, wrote ? 1 : 0);
    }
  }
}

}  // namespace
}  // namespace homeward
