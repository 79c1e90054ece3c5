#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/preference_store.h"

namespace homeward {

// The store of a start that found the copy of its entries (see store_copy.h): it answers every
// read from the copy, so the first frame is shown before the store itself is opened and before
// any of SQLite's code or memory is touched, and opens the real store when the host says (right
// after that frame), or first, synchronously, for a write or a group. From then on the real store
// answers everything. A host may have it hold the writes of its start instead, up to the opening,
// so that a start that writes (the language of a first start) opens nothing before its frame
// either; they land there as one group. An empty group (a host's last save) lands them at once,
// and a store that goes without having opened opens to land them. Owned by the host in place of
// the store it opens.
class DeferredPreferenceStore final : public PreferenceStore {
 public:
  using Opener = std::function<std::unique_ptr<PreferenceStore>()>;
  using LogFunction = std::function<void(std::string_view)>;

  // `copy` sorted by key, as the store lists them. `open` gives the real store; `log` hears when
  // it holds other entries than the copy.
  DeferredPreferenceStore(std::vector<Entry> copy, Opener open, LogFunction log);
  ~DeferredPreferenceStore() override;

  // From now until it opens, writes and groups are held instead of opening the store.
  void HoldWrites() { holding_ = true; }
  // Whether it holds writes that have not reached the store.
  [[nodiscard]] bool Holding() const { return !held_.empty(); }
  // Opens the store, unless it is open, and hands it what is held. True when the store holds other
  // entries than the copy said (which is logged): what was read from the copy was not what is kept.
  bool Open();
  [[nodiscard]] bool IsOpen() const { return real_ != nullptr; }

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
  // Until it opens, what the copy was taken under: everything kept.
  [[nodiscard]] StoreNotice Notice() const override;

 private:
  // The store opened, for a write or group that cannot wait.
  PreferenceStore& Real();
  // A write, held or passed to the store; no value deletes the key.
  void Write(std::string_view key, std::optional<Value> value);

  std::map<std::string, Value, std::less<>> copy_;
  // Writes held until the store opens, by key; nothing for a deleted key.
  std::map<std::string, std::optional<Value>, std::less<>> held_;
  Opener open_;
  LogFunction log_;
  std::unique_ptr<PreferenceStore> real_;
  bool holding_ = false;
  // A group begun before the store opened, committed once it has.
  bool inGroup_ = false;
  // Whether the group held a write.
  bool groupWrote_ = false;
};

}  // namespace homeward
