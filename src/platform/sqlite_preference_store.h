#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/preference_store.h"

namespace homeward {

// The store the real game keeps in the user's data folder: one SQLite file in WAL mode. Every
// value lives in the database, so what a reopened store reads is exactly what was committed;
// a write outside a group commits at once, a group commits as one transaction. The engine owns
// the store for the run. A failing database call never stops the game: it is logged and the
// value may be lost, but a group still lands whole or not at all.
class SqlitePreferenceStore final : public PreferenceStore {
 public:
  using LogFunction = std::function<void(std::string_view)>;
  // The database handle and its prepared statements, kept for the life of the store; complete
  // only inside the store's own source file.
  struct Connection;

  // Opens or creates the store at `file`, creating missing folders. A file that is not one of
  // our stores is moved aside to "<file>.broken-<YYYYmmdd-HHMMSS>" and a fresh store starts in
  // its place. Returns nullptr when no store can be kept at `file`; the caller then falls back
  // to memory. Every problem is one line through `log` (the services log when it is empty).
  [[nodiscard]] static std::unique_ptr<SqlitePreferenceStore> Open(
      const std::filesystem::path& file, const LogFunction& log);

  // Commits a group left open.
  ~SqlitePreferenceStore() override;

  [[nodiscard]] bool HasKey(std::string_view key) const override;
  [[nodiscard]] int GetInt(std::string_view key) const override;
  [[nodiscard]] std::string GetString(std::string_view key) const override;
  void SetInt(std::string_view key, int value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void BeginGroup() override;
  void CommitGroup() override;
  [[nodiscard]] std::vector<Entry> All() const override;

 private:
  // A group whose transaction could not be started, or one of whose writes failed, is failed:
  // it has been rolled back and its remaining writes are dropped until its commit, so no part
  // of it can land on its own.
  enum class GroupState { kNone, kOpen, kFailed };

  std::unique_ptr<Connection> connection_;
  LogFunction log_;
  GroupState group_ = GroupState::kNone;

  SqlitePreferenceStore(std::unique_ptr<Connection> connection, LogFunction log);

  [[nodiscard]] std::optional<Value> Find(std::string_view key) const;
  // Logs the failed call as "<what> failed" with the database's reason and `consequence`.
  void Report(std::string_view what, std::string_view consequence) const;
  // Inside a group, also rolls the whole group back.
  void WriteFailed(std::string_view what);
  // Rolls back a transaction left open; nothing when none is.
  void RollBack();
};

}  // namespace homeward
