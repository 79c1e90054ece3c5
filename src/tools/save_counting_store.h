#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "persistence/saved_match_keys.h"
#include "platform/store/preference_store.h"

namespace homeward {

// Passes everything to another store and counts the saves of the match: every hand-over writes
// the seat to play. Long runs use it to act right after a save.
class SaveCountingStore final : public PreferenceStore {
 public:
  explicit SaveCountingStore(PreferenceStore& inner) : inner_(inner) {}

  [[nodiscard]] long long Saves() const { return saves_; }

  [[nodiscard]] bool HasKey(std::string_view key) const override { return inner_.HasKey(key); }
  [[nodiscard]] std::optional<Value> Get(std::string_view key) const override {
    return inner_.Get(key);
  }
  [[nodiscard]] int GetInt(std::string_view key) const override { return inner_.GetInt(key); }
  [[nodiscard]] std::string GetString(std::string_view key) const override {
    return inner_.GetString(key);
  }
  void SetInt(std::string_view key, int value) override {
    inner_.SetInt(key, value);
    if (key == kCurrentPlayerKey) ++saves_;
  }
  void SetString(std::string_view key, std::string_view value) override {
    inner_.SetString(key, value);
  }
  void DeleteKey(std::string_view key) override { inner_.DeleteKey(key); }
  void BeginGroup() override { inner_.BeginGroup(); }
  void CommitGroup() override { inner_.CommitGroup(); }
  [[nodiscard]] std::vector<Entry> All() const override { return inner_.All(); }
  [[nodiscard]] StoreNotice Notice() const override { return inner_.Notice(); }

 private:
  PreferenceStore& inner_;
  long long saves_ = 0;
};

}  // namespace homeward
