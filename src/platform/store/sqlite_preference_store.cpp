#include "platform/store/sqlite_preference_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>
#include <utility>

#include "platform/services.h"

// Sections: handles and statement use · recognising our file · opening · reads · writes and groups
// · a file that went, and the commit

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
// 32 bits, a value of a type this store never writes, or a row with both columns set or neither
// (as the table's CHECK forbids) cannot be anything the game stored: it is damaged, reads as
// missing, and `damage` says what it holds.
[[nodiscard]] std::optional<PreferenceStore::Value> ColumnValue(sqlite3_stmt* statement, int first,
                                                                std::string& damage) {
  const bool hasNumber = sqlite3_column_type(statement, first) != SQLITE_NULL;
  const bool hasText = sqlite3_column_type(statement, first + 1) != SQLITE_NULL;
  if (hasNumber == hasText) {
    damage = hasNumber ? "holds an integer and a text at once" : "holds no value";
    return std::nullopt;
  }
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

// Three plain statements rather than one query of the pragmas' tables: those are virtual
// tables, whose code a start would otherwise run only for this.
[[nodiscard]] bool ReadStamp(sqlite3* db, Stamp& stamp) {
  auto into = [](int& value) {
    return [&value](sqlite3_stmt* row) { value = sqlite3_column_int(row, 0); };
  };
  return QueryRow(db, "PRAGMA application_id", into(stamp.applicationId)) &&
         QueryRow(db, "PRAGMA user_version", into(stamp.schemaVersion)) &&
         QueryRow(db, "SELECT count(*) FROM sqlite_schema", into(stamp.objectCount));
}

[[nodiscard]] bool QueryText(sqlite3* db, const char* sql, std::string& text) {
  return QueryRow(db, sql, [&text](sqlite3_stmt* row) { text = ColumnText(row, 0); });
}

// Every row of a query, by its first column as text.
[[nodiscard]] bool QueryColumn(sqlite3* db, const char* sql, std::vector<std::string>& column) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return false;
  const Statement statement(raw);
  int result = SQLITE_ROW;
  while ((result = sqlite3_step(raw)) == SQLITE_ROW) column.push_back(ColumnText(raw, 0));
  return result == SQLITE_DONE;
}

// What the check of the file reports about single rows that break the table's CHECK: such a row
// is ignored on its own when it is read, so it damages only its key, never the file.
constexpr std::string_view kRowBreaksCheck = "CHECK constraint failed in prefs";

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

enum class Verdict { kReady, kForeign, kNewer, kUnusable, kUnwritable };

// How a connection meets the file: shared with other connections through the write-ahead log's
// shared memory, holding the file alone with the log's index in its own memory, or reading a
// file that cannot change.
enum class Mode { kShared, kExclusive, kImmutable };

}  // namespace

struct SqlitePreferenceStore::Connection {
  Database db;
  Statement get;
  Statement put;
  Statement remove;
  Statement clear;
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
  // The file held no store yet (or was not there at all).
  bool fresh = false;
  // Why the file was opened with its log's index in memory: the shared memory could not be had.
  std::string refusedSharing{};
  // The keys of rows that break the table's CHECK; each reads as missing.
  std::vector<std::string> brokenRows{};
};

// A file SQLite cannot read as a database, or finds damaged, is foreign. A full disk or an I/O
// error refused a write; any other failure (locked, no permission) says nothing about the file,
// which is then left alone.
[[nodiscard]] Attempt Failed(sqlite3* db, std::string_view doing, bool fresh = false) {
  const int code = sqlite3_extended_errcode(db) & 0xff;
  Verdict verdict = Verdict::kUnusable;
  if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) verdict = Verdict::kForeign;
  if (code == SQLITE_FULL || code == SQLITE_IOERR) verdict = Verdict::kUnwritable;
  Attempt failure{verdict, std::string(doing) + ": " + sqlite3_errmsg(db), nullptr};
  failure.fresh = fresh;
  return failure;
}

[[nodiscard]] bool PrepareAll(SqlitePreferenceStore::Connection& c) {
  sqlite3* db = c.db.get();
  return (c.get = Prepare(db, "SELECT int_value, text_value FROM prefs WHERE key = ?1")) &&
         (c.put = Prepare(db,
                          "INSERT OR REPLACE INTO prefs(key, int_value, text_value)"
                          " VALUES (?1, ?2, ?3)")) &&
         (c.remove = Prepare(db, "DELETE FROM prefs WHERE key = ?1")) &&
         (c.clear = Prepare(db, "DELETE FROM prefs")) &&
         (c.all = Prepare(db, "SELECT key, int_value, text_value FROM prefs ORDER BY key")) &&
         (c.begin = Prepare(db, "BEGIN IMMEDIATE")) && (c.commit = Prepare(db, "COMMIT")) &&
         (c.rollback = Prepare(db, "ROLLBACK"));
}

[[nodiscard]] Attempt TryOpen(const fs::path& file, Mode mode = Mode::kShared) {
  auto connection = std::make_unique<SqlitePreferenceStore::Connection>();
  sqlite3* raw = nullptr;
  const bool immutable = mode == Mode::kImmutable;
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
  // Set before the first read, so that the log's index is never looked for in shared memory.
  if (mode == Mode::kExclusive && sqlite3_exec(raw, "PRAGMA locking_mode = EXCLUSIVE", nullptr,
                                               nullptr, nullptr) != SQLITE_OK) {
    return Failed(raw, "configuring");
  }
  const bool readOnly = immutable || sqlite3_db_readonly(raw, "main") == 1;

  // Nothing is written until the file is known to be ours, so a file moved aside keeps the
  // bytes it had.
  Stamp stamp;
  if (!ReadStamp(raw, stamp)) {
    const int code = sqlite3_errcode(raw);
    if (mode == Mode::kShared && (code == SQLITE_READONLY || code == SQLITE_CANTOPEN) &&
        Exists(file)) {
      return TryOpen(file, Mode::kImmutable);
    }
    return Failed(raw, "reading");
  }
  const bool fresh = stamp.applicationId == 0 && stamp.schemaVersion == 0 && stamp.objectCount == 0;
  std::vector<std::string> brokenRows{};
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
    std::vector<std::string> check;
    if (!QueryColumn(raw, "PRAGMA quick_check", check)) return Failed(raw, "checking");
    std::erase_if(check, [](const std::string& line) {
      return line == "ok" || line.starts_with(kRowBreaksCheck);
    });
    if (!check.empty()) return {Verdict::kForeign, "it is damaged: " + check.front(), nullptr};
    if (!QueryColumn(raw,
                     "SELECT key FROM prefs WHERE (int_value IS NULL) = (text_value IS NULL)"
                     " ORDER BY key",
                     brokenRows)) {
      return Failed(raw, "checking");
    }
  }
  if (readOnly) {
    if (fresh) return {Verdict::kUnusable, "it is empty and read-only", nullptr};
    Attempt ready{Verdict::kReady, {}, std::move(connection), true};
    ready.brokenRows = std::move(brokenRows);
    return ready;
  }

  // Durability: in WAL mode, synchronous=NORMAL makes a commit durable the moment it returns as
  // far as a killed or crashed process goes; only a power cut can lose the last few commits,
  // and even then never part of one. FULL would add a sync to every move the game saves.
  std::string journalMode;
  if (!QueryText(raw, kJournalPragma, journalMode)) return Failed(raw, "configuring", fresh);
  if (journalMode != kJournalMode) return {Verdict::kUnusable, kJournalRefused, nullptr};
  if (sqlite3_exec(raw, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Failed(raw, "configuring", fresh);
  }

  if (fresh) {
    if (sqlite3_exec(raw, kCreateSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
      Attempt failure = Failed(raw, "creating the table", true);
      sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
      return failure;
    }
    if (!PrepareAll(*connection)) return Failed(raw, "preparing");
  }
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  Attempt ready{Verdict::kReady, {}, std::move(connection), false};
  ready.fresh = fresh;
  ready.brokenRows = std::move(brokenRows);
  return ready;
}

// A full disk refuses the write-ahead log's shared memory before anything else, and that alone
// would keep the player's settings and match from being read. Holding the file alone, a
// connection keeps the log's index in its own memory instead: the file is read and used, and
// each save then tries the disk again as any save does.
[[nodiscard]] Attempt TryOpenForWriting(const fs::path& file) {
  Attempt shared = TryOpen(file);
  if (shared.verdict != Verdict::kUnwritable) return shared;
  Attempt exclusive = TryOpen(file, Mode::kExclusive);
  if (exclusive.verdict == Verdict::kReady) exclusive.refusedSharing = shared.problem;
  return exclusive;
}

// As TryOpenForWriting, with a file that is not one of our stores moved aside first, and the
// move logged. `movedAside` says where it went, or why it could not go.
[[nodiscard]] Attempt TryOpenMovingAside(const fs::path& file, std::string& movedAside,
                                         bool& stuck) {
  Attempt attempt = TryOpenForWriting(file);
  if (attempt.verdict != Verdict::kForeign) return attempt;
  const fs::path aside = AsideName(file);
  std::error_code error;
  movedAside = "it is not a preference store we can use (" + attempt.problem + ")";
  if (!MoveAside(file, aside, error)) {
    movedAside += " and could not be moved to " + aside.string() + " (" + error.message() + ")";
    stuck = true;
    return attempt;
  }
  movedAside += "; moved it to " + aside.string() + " and started a fresh one";
  return TryOpenForWriting(file);
}

// Which file stands at `path`, to tell it from another put in its place; nothing when none does.
[[nodiscard]] std::optional<std::pair<dev_t, ino_t>> IdentityOf(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return std::pair(status.st_dev, status.st_ino);
}

// Whether the file the connection has open is still the one at `file`'s path: a data folder
// deleted while the game runs takes the file with it, and every commit would then land in a file
// that no one will ever open again. A browser's files belong to its page alone.
[[nodiscard]] bool StillAtItsPath(sqlite3* db) {
#ifdef __EMSCRIPTEN__
  (void)db;
  return true;
#else
  int moved = 0;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) return true;
  return moved == 0;
#endif
}

}  // namespace

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const fs::path& file,
                                                                   const LogFunction& log,
                                                                   StoreNotice* refusal,
                                                                   ClaimFunction claim) {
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

  std::string movedAside;
  bool stuck = false;
  Attempt attempt = TryOpenMovingAside(file, movedAside, stuck);
  if (!movedAside.empty())
    sink("preferences: " + name + " " + movedAside + (stuck ? fallback : ""));
  if (stuck) return refuse(StoreNotice::kNotKept);
  if (attempt.verdict == Verdict::kNewer) {
    sink("preferences: " + name + " is left as it is, " + attempt.problem + fallback);
    return refuse(StoreNotice::kNewerVersion);
  }
  auto store = [&](std::unique_ptr<Connection> connection, bool readOnly) {
    auto made = std::unique_ptr<SqlitePreferenceStore>(new SqlitePreferenceStore(
        file, std::move(connection), std::move(sink), std::move(claim), readOnly));
    made->ownLog_ = IdentityOf(WithSuffix(file, "-wal"));
    return made;
  };
  if (attempt.verdict == Verdict::kUnwritable && attempt.fresh) {
    // Nothing stored to read yet: the file is made at the first save that finds room for it.
    sink("preferences: cannot make " + name + " now (" + attempt.problem +
         "); every save tries again");
    std::unique_ptr<SqlitePreferenceStore> made = store(nullptr, false);
    made->rewrite_ = true;
    return made;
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
  } else if (!attempt.refusedSharing.empty()) {
    sink("preferences: " + name + " cannot share the index of its write-ahead log (" +
         attempt.refusedSharing +
         "), so this copy of the game holds it alone; the settings and the match in it are used, "
         "and every save tries the disk again");
  }
  for (const std::string& key : attempt.brokenRows) {
    sink("preferences: the entry \"" + key +
         "\" holds both an integer and a text, or neither; it is ignored and reads as missing");
  }
  return store(std::move(attempt.connection), attempt.readOnly);
}

std::optional<std::vector<PreferenceStore::Entry>> SqlitePreferenceStore::EntriesOf(
    const fs::path& file) {
  // Read as a file that cannot change: no lock is taken, nothing is written beside it, and a log
  // or journal there is not looked at (the caller has seen that none holds anything).
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(ImmutableUri(file).c_str(), &raw,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  const Database db(raw);
  if (opened != SQLITE_OK) return std::nullopt;
  Stamp stamp;
  if (!ReadStamp(raw, stamp) || stamp.applicationId != kApplicationId ||
      stamp.schemaVersion != kSchemaVersion) {
    return std::nullopt;
  }
  std::vector<std::string> check;
  if (!QueryColumn(raw, "PRAGMA quick_check", check)) return std::nullopt;
  for (const std::string& line : check) {
    if (line != "ok" && !line.starts_with(kRowBreaksCheck)) return std::nullopt;
  }
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(raw, "SELECT key, int_value, text_value FROM prefs ORDER BY key", -1,
                         &query, nullptr) != SQLITE_OK) {
    return std::nullopt;
  }
  const Statement statement(query);
  std::vector<Entry> entries;
  int result = SQLITE_ROW;
  while ((result = sqlite3_step(query)) == SQLITE_ROW) {
    std::string damage;
    std::optional<Value> value = ColumnValue(query, 1, damage);
    if (value) entries.push_back({ColumnText(query, 0), std::move(*value)});
  }
  if (result != SQLITE_DONE) return std::nullopt;
  return entries;
}

SqlitePreferenceStore::SqlitePreferenceStore(fs::path file, std::unique_ptr<Connection> connection,
                                             LogFunction log, ClaimFunction claim, bool readOnly)
    : file_(std::move(file)),
      connection_(std::move(connection)),
      log_(std::move(log)),
      claim_(std::move(claim)),
      readOnly_(readOnly) {}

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
  line += connection_ ? sqlite3_errmsg(connection_->db.get()) : "no file";
  line += ")";
  return line;
}

std::optional<PreferenceStore::Value> SqlitePreferenceStore::Stored(std::string_view key) const {
  // Without a file, the store holds everything it has in pending_.
  if (!connection_) return std::nullopt;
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

std::optional<PreferenceStore::Value> SqlitePreferenceStore::Get(std::string_view key) const {
  if (auto held = pending_.find(key); held != pending_.end()) return held->second;
  return Stored(key);
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const {
  return Get(key).has_value();
}

int SqlitePreferenceStore::GetInt(std::string_view key) const {
  const std::optional<Value> value = Get(key);
  const int* number = value ? std::get_if<int>(&*value) : nullptr;
  return number != nullptr ? *number : 0;
}

std::string SqlitePreferenceStore::GetString(std::string_view key) const {
  std::optional<Value> value = Get(key);
  std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
  return text != nullptr ? std::move(*text) : std::string{};
}

std::vector<PreferenceStore::Entry> SqlitePreferenceStore::All() const {
  std::map<std::string, Value, std::less<>> merged;
  if (connection_) {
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
  return WithChanges(std::move(merged), pending_);
}

StoreNotice SqlitePreferenceStore::Notice() const {
  if (readOnly_) return StoreNotice::kReadOnly;
  return failure_.empty() ? StoreNotice::kNone : StoreNotice::kSaveFailed;
}

void SqlitePreferenceStore::RollBack() {
  if (!connection_ || sqlite3_get_autocommit(connection_->db.get()) != 0) return;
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

void SqlitePreferenceStore::LetGoOfTheFile() {
  log_("preferences: " + file_.string() +
       " is gone (its folder was deleted, or the file moved or replaced); it is made again from "
       "what the game holds");
  std::vector<Entry> everything = All();
  pending_.clear();
  for (Entry& entry : everything) pending_.emplace(std::move(entry.key), std::move(entry.value));
  rewrite_ = true;
  // The paths of the log and its index may be another file's by now: closing must not delete
  // them, nor fold the log into a file no one will open.
  sqlite3_db_config(connection_->db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  connection_.reset();
}

std::string SqlitePreferenceStore::MakeTheFile() {
  const std::string name = file_.string();
  // The claim comes first: the host may make the folder its own way as it takes it.
  if (claim_ && !claim_()) {
    return "making " + name + " failed (another copy of the game holds its folder now)";
  }
  std::error_code error;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), error);
  if (error) return "making the folder of " + name + " failed (" + error.message() + ")";
  if (Exists(file_) && !fs::is_regular_file(file_, error)) {
    return "making " + name + " failed (something other than a file stands there)";
  }
  // The log and its index that the game's own file left behind when it went must not be read as
  // another file's; with the folder held, so are a log and an index without any file. A file that
  // stands there with data, though, was put there by someone: it is kept aside rather than
  // overwritten, and the file holds what the game holds.
  const fs::path log = WithSuffix(file_, "-wal");
  if (!Exists(file_) || (ownLog_ && IdentityOf(log) == ownLog_)) {
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
      fs::remove(WithSuffix(file_, companion), error);
    }
  }
  const bool logged = Exists(log) && fs::file_size(log, error) > 0;
  if (Exists(file_) && (logged || fs::file_size(file_, error) > 0)) {
    const fs::path aside = AsideName(file_);
    if (!MoveAside(file_, aside, error)) {
      return "moving the file that stands at " + name + " aside failed (" + error.message() + ")";
    }
    log_("preferences: another file stood at " + name + "; moved it to " + aside.string());
  }
  std::string movedAside;
  bool stuck = false;
  Attempt attempt = TryOpenMovingAside(file_, movedAside, stuck);
  if (!movedAside.empty()) log_("preferences: " + name + " " + movedAside);
  if (attempt.verdict != Verdict::kReady || attempt.readOnly) {
    return "making " + name + " failed (" +
           (attempt.problem.empty() ? std::string("it cannot be written") : attempt.problem) + ")";
  }
  connection_ = std::move(attempt.connection);
  ownLog_ = IdentityOf(log);
  return {};
}

void SqlitePreferenceStore::Flush() {
  if (inGroup_ || readOnly_) return;
  if (connection_ && !StillAtItsPath(connection_->db.get())) LetGoOfTheFile();
  if (pending_.empty()) return;
  std::string failure;
  if (!connection_) failure = MakeTheFile();
  if (failure.empty()) {
    if (StatementUse begin(connection_->begin); begin.Step() != SQLITE_DONE) {
      failure = Failure("starting to save");
    }
  }
  if (failure.empty() && rewrite_) {
    if (StatementUse clear(connection_->clear); clear.Step() != SQLITE_DONE) {
      failure = Failure("emptying the file to write it whole");
    }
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
    if (rewrite_) {
      log_("preferences: " + file_.string() + " holds everything the game holds again");
    } else if (!failure_.empty()) {
      log_("preferences: saved again; everything held back is in the file");
    }
    pending_.clear();
    rewrite_ = false;
    failure_.clear();
    return;
  }
  RollBack();
  // A disk that stays full fails every save the same way: one line for the whole stretch.
  if (failure != failure_) {
    if (rewrite_) {
      log_("preferences: " + failure + "; everything the game holds (" +
           std::to_string(pending_.size()) +
           " entries) stays in memory and is written whole at the next save");
    } else {
      log_("preferences: " + failure + "; the file keeps what was saved before, and the " +
           std::to_string(pending_.size()) +
           " changes since are held in memory and tried again at the next save");
    }
  }
  failure_ = std::move(failure);
}

}  // namespace homeward
