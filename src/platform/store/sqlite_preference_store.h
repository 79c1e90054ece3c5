#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/store/preference_store.h"

namespace homeward {

// The store the real game keeps in the user's data folder: one SQLite file in WAL mode (with a
// rollback journal in a browser, which copies the file away whole). What a reopened store reads
// is exactly what was committed; a write outside a group commits at once, a group commits as one
// transaction. The engine owns the store for the run.
//
// A write that cannot land (a full disk, an I/O error, another process holding the file longer
// than the busy timeout) never stops the game and is never dropped: it stays in memory, where
// reads find it, the file keeps the last record that did land, and every later write or commit
// tries it again together with what is new. Notice says so meanwhile. A file this run can read
// but not write is used the same way, for reading only. A disk too full even to open the file for
// writing still lets it be read and used; each save then tries the disk again. A file that goes
// from under the store while it runs (its folder deleted) is noticed at the next save, which makes
// it again, whole, from what the store holds.
class SqlitePreferenceStore final : public PreferenceStore {
 public:
  using LogFunction = std::function<void(std::string_view)>;
  // Makes sure that this copy of the game holds the store's folder (making the folder when it is
  // gone) before the store makes its file there again; false when another copy holds it now.
  // Empty where nothing is held.
  using ClaimFunction = std::function<bool()>;
  // The database handle and its prepared statements, kept for the life of the store; complete
  // only inside the store's own source file.
  struct Connection;

  // How long a write waits for another process that holds the file before it counts as failed.
  static constexpr int kBusyMilliseconds = 2000;

  // Opens or creates the store at `file`, creating missing folders. A file that is not one of
  // our stores is moved aside to "<file>.broken-<YYYYmmdd-HHMMSS>" and a fresh store starts in
  // its place; a store written by a newer version of the game is left as it is; a row that breaks
  // the table's rule is logged and reads as missing, the rest of the file is used. Returns
  // nullptr when no store can be kept at `file`, and then sets `*refusal` (when given) to the
  // notice the store in memory that takes its place should give. Every problem is one line
  // through `log` (the services log when it is empty). `claim` is asked before the file is made
  // again.
  [[nodiscard]] static std::unique_ptr<SqlitePreferenceStore> Open(
      const std::filesystem::path& file, const LogFunction& log, StoreNotice* refusal = nullptr,
      ClaimFunction claim = {});

  // The entries of the store file at `file` as the file alone holds them (with no write-ahead
  // log or journal beside it that holds anything): what a store opened on it would read, a
  // damaged row missing as it reads. Nothing when it is not one of our stores of this version, or
  // is damaged.
  [[nodiscard]] static std::optional<std::vector<Entry>> EntriesOf(
      const std::filesystem::path& file);

  // Commits a group left open, tries once more what has not landed and says what is lost.
  ~SqlitePreferenceStore() override;

  [[nodiscard]] bool HasKey(std::string_view key) const override;
  [[nodiscard]] std::optional<Value> Get(std::string_view key) const override;
  [[nodiscard]] int GetInt(std::string_view key) const override;
  [[nodiscard]] std::string GetString(std::string_view key) const override;
  void SetInt(std::string_view key, int value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void BeginGroup() override;
  void CommitGroup() override;
  [[nodiscard]] std::vector<Entry> All() const override;
  [[nodiscard]] StoreNotice Notice() const override;

 private:
  std::filesystem::path file_;
  // Nothing while there is no file to write: it went, or the disk had no room to make it.
  std::unique_ptr<Connection> connection_;
  LogFunction log_;
  ClaimFunction claim_;
  bool readOnly_;
  bool inGroup_ = false;
  // pending_ holds everything, and the next commit makes the file hold exactly that.
  bool rewrite_ = false;
  // The device and inode of the file's write-ahead log, so that the log left behind by a file
  // that went is never taken for that of a file put in its place.
  std::optional<std::pair<dev_t, ino_t>> ownLog_;
  // Writes not in the file yet: those of the open group and those whose commit failed, by key;
  // nothing for a deleted key.
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
  // Why the last commit failed; empty while commits land.
  std::string failure_;

  SqlitePreferenceStore(std::filesystem::path file, std::unique_ptr<Connection> connection,
                        LogFunction log, ClaimFunction claim, bool readOnly);

  // The value in the file, or nothing for a missing key or a damaged value (which is logged).
  [[nodiscard]] std::optional<Value> Stored(std::string_view key) const;
  void Write(std::string_view key, std::optional<Value> value);
  // Commits everything pending as one transaction, unless a group is open; first makes the file
  // again when it has gone.
  void Flush();
  // Takes everything the store holds into pending_ and closes the file that is no longer at its
  // path.
  void LetGoOfTheFile();
  // Opens the file at its path for writing, making its folder first; why not, or "".
  [[nodiscard]] std::string MakeTheFile();
  // The reason of the failed call: "<what> failed (<the database's message>)".
  [[nodiscard]] std::string Failure(std::string_view what) const;
  // Rolls back a transaction left open; nothing when none is.
  void RollBack();
};

}  // namespace homeward
