#pragma once

#include <map>
#include <string>

#include "platform/store/preference_store.h"

namespace homeward {

// A store that lives as long as the run: the headless default and the fallback when the
// database file cannot be opened, which then carries the notice that says why nothing is kept.
class MemoryPreferenceStore final : public PreferenceStore {
 public:
  explicit MemoryPreferenceStore(StoreNotice notice = StoreNotice::kNone) : notice_(notice) {}

  [[nodiscard]] bool HasKey(std::string_view key) const override;
  [[nodiscard]] std::optional<Value> Get(std::string_view key) const override;
  [[nodiscard]] int GetInt(std::string_view key) const override;
  [[nodiscard]] std::string GetString(std::string_view key) const override;
  void SetInt(std::string_view key, int value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void BeginGroup() override {}
  void CommitGroup() override {}
  [[nodiscard]] std::vector<Entry> All() const override;
  [[nodiscard]] StoreNotice Notice() const override { return notice_; }

 private:
  StoreNotice notice_;
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace homeward
