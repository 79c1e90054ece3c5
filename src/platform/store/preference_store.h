#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace homeward {

// What the player is to be told about where their settings and match are kept. The store knows
// it best, so it says; every screen shows it in one line.
enum class StoreNotice {
  kNone,           // everything written is kept
  kSaveFailed,     // the last writes did not reach the file; they are held and tried again
  kReadOnly,       // the file is read but cannot be written: changes last for this run
  kNewerVersion,   // a newer version of the game keeps the file, left alone: nothing is kept
  kNoDataFolder,   // there is no user data folder to keep a file in: nothing is kept
  kNotKept,        // no store can be kept in the file: nothing is kept
  kRefusedByHost,  // the host keeps no files for the game (a browser in private mode): nothing is
                   // kept
};

// The key-value store that keeps settings and the saved match across runs. Values are integers
// or strings; reading an integer under a missing key gives 0, a string under a missing key "".
// A group of writes between BeginGroup and CommitGroup lands all together or not at all, so a
// record spread over several keys can never be read half-written after a crash. A write that
// does not land is never dropped: the store holds it, reads it back, says so through Notice and
// tries it again with the next write or commit.
class PreferenceStore {
 public:
  using Value = std::variant<int, std::string>;
  struct Entry {
    std::string key;
    Value value;
  };

  PreferenceStore() = default;
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;
  virtual ~PreferenceStore() = default;

  [[nodiscard]] virtual bool HasKey(std::string_view key) const = 0;
  // The value under the key as it was stored, of either kind; nothing for a missing key. For
  // readers to whom a value of the wrong kind means the same as no value at all.
  [[nodiscard]] virtual std::optional<Value> Get(std::string_view key) const = 0;
  // A missing key, or one holding a string, reads as 0.
  [[nodiscard]] virtual int GetInt(std::string_view key) const = 0;
  // A missing key, or one holding an integer, reads as "".
  [[nodiscard]] virtual std::string GetString(std::string_view key) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;

  // Groups do not nest: a BeginGroup while one is open is ignored, and the outermost CommitGroup
  // commits everything written since.
  virtual void BeginGroup() = 0;
  virtual void CommitGroup() = 0;

  // Every entry, sorted by key; used by state dumps and tests.
  [[nodiscard]] virtual std::vector<Entry> All() const = 0;

  // What the player should be told about this store now.
  [[nodiscard]] virtual StoreNotice Notice() const = 0;
};

// The entries of `kept` with `changes` laid over them (a change without a value takes its key
// away), sorted by key: what All gives while changes wait to land.
[[nodiscard]] std::vector<PreferenceStore::Entry> WithChanges(
    std::map<std::string, PreferenceStore::Value, std::less<>> kept,
    const std::map<std::string, std::optional<PreferenceStore::Value>, std::less<>>& changes);

// The integer under the key; nothing for a missing key or one that holds text.
[[nodiscard]] inline std::optional<int> FindInt(const PreferenceStore& store,
                                                std::string_view key) {
  const std::optional<PreferenceStore::Value> value = store.Get(key);
  const int* number = value ? std::get_if<int>(&*value) : nullptr;
  return number != nullptr ? std::optional<int>(*number) : std::nullopt;
}

// The text under the key; nothing for a missing key or one that holds an integer.
[[nodiscard]] inline std::optional<std::string> FindString(const PreferenceStore& store,
                                                           std::string_view key) {
  std::optional<PreferenceStore::Value> value = store.Get(key);
  std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
  return text != nullptr ? std::optional<std::string>(std::move(*text)) : std::nullopt;
}

// Commits on scope exit, so an early return cannot leave a group open.
class PreferenceWriteGroup {
 public:
  explicit PreferenceWriteGroup(PreferenceStore& store) : store_(store) { store_.BeginGroup(); }
  PreferenceWriteGroup(const PreferenceWriteGroup&) = delete;
  PreferenceWriteGroup& operator=(const PreferenceWriteGroup&) = delete;
  ~PreferenceWriteGroup() { store_.CommitGroup(); }

 private:
  PreferenceStore& store_;
};

}  // namespace homeward
