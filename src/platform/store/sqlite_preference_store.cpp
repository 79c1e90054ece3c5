#include "platform/store/sqlite_preference_store.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>
#include <utility>

#include "platform/services.h"

// Sections: handles and statement use · recognising our file · opening · reads · writes and groups

namespace homeward {

namespace fs = std::filesystem;

namespace {

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// One run of a kept statement. It is reset on every way out, because a read left unreset holds
// its read transaction and keeps the WAL from being checkpointed. Text is bound without a copy,
// which is safe because the bindings are cleared before the caller's strings go away.
class StatementUse {
 public:
  explicit StatementUse(const Statement& statement) : statement_(statement.get()) {}
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }

  [[nodiscard]] bool BindText(int index, std::string_view text) {
    // A null pointer would bind SQL NULL, and an empty view may well have one.
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(statement_, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8) ==
           SQLITE_OK;
  }
  [[nodiscard]] bool BindInt(int index, int value) {
    return sqlite3_bind_int(statement_, index, value) == SQLITE_OK;
  }
  [[nodiscard]] int Step() { return sqlite3_step(statement_); }
  [[nodiscard]] sqlite3_stmt* get() const { return statement_; }

 private:
  sqlite3_stmt* statement_;
};

[[nodiscard]] std::string ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  const int bytes = sqlite3_column_bytes(statement, column);
  return text != nullptr ? std::string(reinterpret_cast<const char*>(text), bytes) : std::string{};
}

// The value held in the columns int_value and text_value starting at `first`. An integer beyond
// 32 bits, or a value of a type this store never writes, cannot be anything the game stored: it
// is damaged, reads as missing, and `damage` says what it holds.
[[nodiscard]] std::optional<PreferenceStore::Value> ColumnValue(sqlite3_stmt* statement, int first,
                                                                std::string& damage) {
  if (sqlite3_column_type(statement, first) == SQLITE_INTEGER) {
    const sqlite3_int64 number = sqlite3_column_int64(statement, first);
    if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
      return static_cast<int>(number);
    }
    damage = "holds " + std::to_string(number) + ", beyond any integer the game stores";
    return std::nullopt;
  }
  if (sqlite3_column_type(statement, first + 1) == SQLITE_TEXT) {
    return ColumnText(statement, first + 1);
  }
  damage = "holds a value of a kind the game never stores";
  return std::nullopt;
}

[[nodiscard]] std::string Quoted(std::string_view action, std::string_view key) {
  std::string text(action);
  text += " \"";
  text += key;
  text += '"';
  return text;
}

// Every file we create carries this application id ('Hmwd') and schema version, so a database
// that another program left at our path is never mistaken for ours.
constexpr int kApplicationId = 0x486d7764;
constexpr int kSchemaVersion = 1;
// PRAGMA takes no bound parameters, so the two numbers above are repeated here as literals; the
// static_assert stops the constants from changing alone.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT,"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL))) WITHOUT ROWID;"
    "PRAGMA application_id = 1215133540;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1215133540 && kSchemaVersion == 1);

struct Stamp {
  int applicationId = 0;
  int schemaVersion = 0;
  int objectCount = 0;
};

// Runs a query of one row; a query that yields no row leaves `row` uncalled.
template <typename RowReader>
[[nodiscard]] bool QueryRow(sqlite3* db, const char* sql, RowReader row) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return false;
  const Statement statement(raw);
  const int result = sqlite3_step(raw);
  if (result == SQLITE_ROW) row(raw);
  return result == SQLITE_ROW || result == SQLITE_DONE;
}

[[nodiscard]] bool ReadStamp(sqlite3* db, Stamp& stamp) {
  return QueryRow(db,
                  "SELECT (SELECT application_id FROM pragma_application_id),"
                  " (SELECT user_version FROM pragma_user_version),"
                  " (SELECT count(*) FROM sqlite_schema)",
                  [&stamp](sqlite3_stmt* row) {
                    stamp.applicationId = sqlite3_column_int(row, 0);
                    stamp.schemaVersion = sqlite3_column_int(row, 1);
                    stamp.objectCount = sqlite3_column_int(row, 2);
                  });
}

[[nodiscard]] bool QueryText(sqlite3* db, const char* sql, std::string& text) {
  return QueryRow(db, sql, [&text](sqlite3_stmt* row) { text = ColumnText(row, 0); });
}

[[nodiscard]] Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  return Statement(raw);
}

[[nodiscard]] bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

[[nodiscard]] fs::path WithSuffix(fs::path path, std::string_view suffix) {
  path += suffix;
  return path;
}

[[nodiscard]] fs::path AsideName(const fs::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const fs::path base = WithSuffix(file, std::string(".broken-") + stamp);
  fs::path candidate = base;
  for (int counter = 2; Exists(candidate); ++counter) {
    candidate = WithSuffix(base, "-" + std::to_string(counter));
  }
  return candidate;
}

// A journal left beside the file belongs to it: the aside copy is only whole with it.
[[nodiscard]] bool MoveAside(const fs::path& file, const fs::path& aside, std::error_code& error) {
  fs::rename(file, aside, error);
  for (const char* journal : {"-wal", "-journal"}) {
    const fs::path from = WithSuffix(file, journal);
    if (!error && Exists(from)) fs::rename(from, WithSuffix(aside, journal), error);
  }
  return !error;
}

// The file as a URI that SQLite opens read-only without locks or a write-ahead log, for a folder
// where not even the log's index can be made.
[[nodiscard]] std::string ImmutableUri(const fs::path& file) {
  std::string uri = "file:";
  for (const unsigned char c : file.string()) {
    const bool plain =
        std::isalnum(c) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri + "?immutable=1";
}

#ifdef __EMSCRIPTEN__
// A browser page keeps the file in memory and copies it to IndexedDB whole. With a rollback
// journal the database file alone holds every commit the moment it returns, so any one copy of
// it is a whole record; a write-ahead log would spread a commit over the file, the log and the
// log's index, copied at different moments. A store kept with a log by an earlier build is
// carried over: opening it replays the log, and the change of journal folds it into the file.
constexpr const char* kJournalPragma = "PRAGMA journal_mode = DELETE";
constexpr std::string_view kJournalMode = "delete";
constexpr const char* kJournalRefused = "it cannot keep a rollback journal";
#else
constexpr const char* kJournalPragma = "PRAGMA journal_mode = WAL";
constexpr std::string_view kJournalMode = "wal";
constexpr const char* kJournalRefused = "it cannot use a write-ahead log";
#endif

enum class Verdict { kReady, kForeign, kNewer, kUnusable };

}  // namespace

struct SqlitePreferenceStore::Connection {
  Database db;
  Statement get;
  Statement put;
  Statement remove;
  Statement all;
  Statement begin;
  Statement commit;
  Statement rollback;
};

namespace {

struct Attempt {
  Verdict verdict = Verdict::kUnusable;
  std::string problem;
  std::unique_ptr<SqlitePreferenceStore::Connection> connection;
  bool readOnly = false;
};

// A file SQLite cannot read as a database, or finds damaged, is foreign; any other failure
// (locked, no space, no permission) says nothing about the file, which is then left alone.
[[nodiscard]] Attempt Failed(sqlite3* db, std::string_view doing) {
  const int code = sqlite3_errcode(db);
  const bool damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
  return {damaged ? Verdict::kForeign : Verdict::kUnusable,
          std::string(doing) + ": " + sqlite3_errmsg(db), nullptr};
}

[[nodiscard]] bool PrepareAll(SqlitePreferenceStore::Connection& c) {
  sqlite3* db = c.db.get();
  return (c.get = Prepare(db, "SELECT int_value, text_value FROM prefs WHERE key = ?1")) &&
         (c.put = Prepare(db,
                          "INSERT OR REPLACE INTO prefs(key, int_value, text_value)"
                          " VALUES (?1, ?2, ?3)")) &&
         (c.remove = Prepare(db, "DELETE FROM prefs WHERE key = ?1")) &&
         (c.all = Prepare(db, "SELECT key, int_value, text_value FROM prefs ORDER BY key")) &&
         (c.begin = Prepare(db, "BEGIN IMMEDIATE")) && (c.commit = Prepare(db, "COMMIT")) &&
         (c.rollback = Prepare(db, "ROLLBACK"));
}

// `immutable`: the second try at a file in a folder this run cannot write, read as it lies.
[[nodiscard]] Attempt TryOpen(const fs::path& file, bool immutable = false) {
  auto connection = std::make_unique<SqlitePreferenceStore::Connection>();
  sqlite3* raw = nullptr;
  const std::string name = immutable ? ImmutableUri(file) : file.string();
  const int flags = immutable ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI
                              : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  const int opened = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  connection->db.reset(raw);
  if (opened != SQLITE_OK) return Failed(raw, "opening");
  // Another copy of the game, or a tool, may hold the file for a moment: wait rather than fail.
  sqlite3_busy_timeout(raw, SqlitePreferenceStore::kBusyMilliseconds);
  // Closing would otherwise checkpoint a foreign file's WAL into it.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  const bool readOnly = immutable || sqlite3_db_readonly(raw, "main") == 1;

  // Nothing is written until the file is known to be ours, so a file moved aside keeps the
  // bytes it had.
  Stamp stamp;
  if (!ReadStamp(raw, stamp)) {
    const int code = sqlite3_errcode(raw);
    if (!immutable && (code == SQLITE_READONLY || code == SQLITE_CANTOPEN) && Exists(file)) {
      return TryOpen(file, true);
    }
    return Failed(raw, "reading");
  }
  const bool fresh = stamp.applicationId == 0 && stamp.schemaVersion == 0 && stamp.objectCount == 0;
  if (!fresh) {
    if (stamp.applicationId == kApplicationId && stamp.schemaVersion > kSchemaVersion) {
      return {Verdict::kNewer, "a newer version of the game keeps it", nullptr};
    }
    if (stamp.applicationId != kApplicationId || stamp.schemaVersion != kSchemaVersion) {
      return {Verdict::kForeign, "it holds some other data", nullptr};
    }
    if (!PrepareAll(*connection)) {
      Attempt failure = Failed(raw, "preparing");
      if (sqlite3_errcode(raw) == SQLITE_ERROR) failure.verdict = Verdict::kForeign;
      return failure;
    }
    std::string check;
    if (!QueryText(raw, "PRAGMA quick_check", check)) return Failed(raw, "checking");
    if (check != "ok") return {Verdict::kForeign, "it is damaged: " + check, nullptr};
  }
  if (readOnly) {
    if (fresh) return {Verdict::kUnusable, "it is empty and read-only", nullptr};
    return {Verdict::kReady, {}, std::move(connection), true};
  }

  // Durability: in WAL mode, synchronous=NORMAL makes a commit durable the moment it returns as
  // far as a killed or crashed process goes; only a power cut can lose the last few commits,
  // and even then never part of one. FULL would add a sync to every move the game saves.
  std::string journalMode;
  if (!QueryText(raw, kJournalPragma, journalMode)) return Failed(raw, "configuring");
  if (journalMode != kJournalMode) return {Verdict::kUnusable, kJournalRefused, nullptr};
  if (sqlite3_exec(raw, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Failed(raw, "configuring");
  }

  if (fresh) {
    if (sqlite3_exec(raw, kCreateSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
      Attempt failure = Failed(raw, "creating the table");
      sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
      return failure;
    }
    if (!PrepareAll(*connection)) return Failed(raw, "preparing");
  }
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return {Verdict::kReady, {}, std::move(connection), false};
}

}  // namespace

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const fs::path& file,
                                                                   const LogFunction& log,
                                                                   StoreNotice* refusal) {
  LogFunction sink = log ? log : LogFunction(Log);
  const std::string name = file.string();
  const std::string fallback = "; keeping preferences in memory";
  auto refuse = [refusal](StoreNotice notice) {
    if (refusal != nullptr) *refusal = notice;
    return nullptr;
  };

  std::error_code error;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
  if (error) {
    sink("preferences: cannot create the folder of " + name + " (" + error.message() + ")" +
         fallback);
    return refuse(StoreNotice::kNoDataFolder);
  }
  if (Exists(file) && !fs::is_regular_file(file, error)) {
    sink("preferences: " + name + " is not a regular file" + fallback);
    return refuse(StoreNotice::kNotKept);
  }

  Attempt attempt = TryOpen(file);
  if (attempt.verdict == Verdict::kForeign) {
    const fs::path aside = AsideName(file);
    const std::string unreadable =
        "preferences: " + name + " is not a preference store we can use (" + attempt.problem + ")";
    if (!MoveAside(file, aside, error)) {
      sink(unreadable + " and could not be moved to " + aside.string() + " (" + error.message() +
           ")" + fallback);
      return refuse(StoreNotice::kNotKept);
    }
    sink(unreadable + "; moved it to " + aside.string() + " and started a fresh one");
    attempt = TryOpen(file);
  }
  if (attempt.verdict == Verdict::kNewer) {
    sink("preferences: " + name + " is left as it is, " + attempt.problem + fallback);
    return refuse(StoreNotice::kNewerVersion);
  }
  if (attempt.verdict != Verdict::kReady) {
    sink("preferences: cannot keep preferences in " + name + " (" + attempt.problem + ")" +
         fallback);
    return refuse(StoreNotice::kNotKept);
  }
  if (attempt.readOnly) {
    sink("preferences: " + name +
         " cannot be written; the settings and the match in it are used, and changes last until "
         "the game closes");
  }
  return std::unique_ptr<SqlitePreferenceStore>(
      new SqlitePreferenceStore(std::move(attempt.connection), std::move(sink), attempt.readOnly));
}

SqlitePreferenceStore::SqlitePreferenceStore(std::unique_ptr<Connection> connection,
                                             LogFunction log, bool readOnly)
    : connection_(std::move(connection)), log_(std::move(log)), readOnly_(readOnly) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  CommitGroup();
  if (!pending_.empty() && !readOnly_) {
    log_("preferences: " + std::to_string(pending_.size()) +
         " changes could not be saved before the game closed and are lost");
  }
}

std::string SqlitePreferenceStore::Failure(std::string_view what) const {
  std::string line(what);
  line += " failed (";
  line += sqlite3_errmsg(connection_->db.get());
  line += ")";
  return line;
}

std::optional<PreferenceStore::Value> SqlitePreferenceStore::Stored(std::string_view key) const {
  StatementUse query(connection_->get);
  const int result = query.BindText(1, key) ? query.Step() : SQLITE_ERROR;
  if (result == SQLITE_DONE) return std::nullopt;
  if (result != SQLITE_ROW) {
    log_("preferences: " + Failure(Quoted("reading", key)));
    return std::nullopt;
  }
  std::string damage;
  std::optional<Value> value = ColumnValue(query.get(), 0, damage);
  if (!value) log_("preferences: " + Quoted("the key", key) + " " + damage + "; read as missing");
  return value;
}

std::optional<PreferenceStore::Value> SqlitePreferenceStore::Find(std::string_view key) const {
  if (auto held = pending_.find(key); held != pending_.end()) return held->second;
  return Stored(key);
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const {
  return Find(key).has_value();
}

int SqlitePreferenceStore::GetInt(std::string_view key) const {
  const std::optional<Value> value = Find(key);
  const int* number = value ? std::get_if<int>(&*value) : nullptr;
  return number != nullptr ? *number : 0;
}

std::string SqlitePreferenceStore::GetString(std::string_view key) const {
  std::optional<Value> value = Find(key);
  std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
  return text != nullptr ? std::move(*text) : std::string{};
}

std::vector<PreferenceStore::Entry> SqlitePreferenceStore::All() const {
  std::map<std::string, Value, std::less<>> merged;
  {
    StatementUse query(connection_->all);
    int result = SQLITE_ROW;
    while ((result = query.Step()) == SQLITE_ROW) {
      std::string key = ColumnText(query.get(), 0);
      std::string damage;
      std::optional<Value> value = ColumnValue(query.get(), 1, damage);
      if (value) merged.insert_or_assign(std::move(key), std::move(*value));
    }
    if (result != SQLITE_DONE) log_("preferences: " + Failure("listing the entries"));
  }
  for (const auto& [key, value] : pending_) {
    if (value) {
      merged.insert_or_assign(key, *value);
    } else if (auto stored = merged.find(key); stored != merged.end()) {
      merged.erase(stored);
    }
  }
  std::vector<Entry> entries;
  entries.reserve(merged.size());
  for (auto& [key, value] : merged) entries.push_back({key, std::move(value)});
  return entries;
}

StoreNotice SqlitePreferenceStore::Notice() const {
  if (readOnly_) return StoreNotice::kReadOnly;
  return failure_.empty() ? StoreNotice::kNone : StoreNotice::kSaveFailed;
}

void SqlitePreferenceStore::RollBack() {
  if (sqlite3_get_autocommit(connection_->db.get()) != 0) return;
  StatementUse rollback(connection_->rollback);
  if (rollback.Step() != SQLITE_DONE) {
    log_("preferences: " + Failure("rolling back a group of writes"));
  }
}

void SqlitePreferenceStore::Write(std::string_view key, std::optional<Value> value) {
  pending_.insert_or_assign(std::string(key), std::move(value));
  Flush();
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
  Write(key, Value(value));
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
  Write(key, Value(std::string(value)));
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  Write(key, std::nullopt);
}

void SqlitePreferenceStore::BeginGroup() {
  inGroup_ = true;
}

void SqlitePreferenceStore::CommitGroup() {
  inGroup_ = false;
  Flush();
}

void SqlitePreferenceStore::Flush() {
  if (inGroup_ || readOnly_ || pending_.empty()) return;
  std::string failure;
  if (StatementUse begin(connection_->begin); begin.Step() != SQLITE_DONE) {
    failure = Failure("starting to save");
  }
  for (auto held = pending_.begin(); failure.empty() && held != pending_.end(); ++held) {
    const auto& [key, value] = *held;
    const Statement& statement = value ? connection_->put : connection_->remove;
    StatementUse write(statement);
    bool bound = write.BindText(1, key);
    if (const int* number = value ? std::get_if<int>(&*value) : nullptr) {
      bound = bound && write.BindInt(2, *number);
    } else if (const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr) {
      bound = bound && write.BindText(3, *text);
    }
    if (!bound || write.Step() != SQLITE_DONE) {
      failure = Failure(Quoted(value ? "writing" : "deleting", key));
    }
  }
  if (failure.empty()) {
    if (StatementUse commit(connection_->commit); commit.Step() != SQLITE_DONE) {
      failure = Failure("committing");
    }
  }
  if (failure.empty()) {
    pending_.clear();
    if (!failure_.empty()) log_("preferences: saved again; everything held back is in the file");
    failure_.clear();
    return;
  }
  RollBack();
  // A disk that stays full fails every save the same way: one line for the whole stretch.
  if (failure != failure_) {
    log_("preferences: " + failure + "; the file keeps what was saved before, and the " +
         std::to_string(pending_.size()) +
         " changes since are held in memory and tried again at the next save");
  }
  failure_ = std::move(failure);
}

}  // namespace homeward
