#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/store/preference_store.h"

namespace homeward {

// Passes every call to the store it owns, and once that has closed (its write-ahead log folded
// into the file and gone), takes the copy of the file's entries for the next start (see
// store_copy.h): only then does the file alone hold everything. The desktop host owns it in place
// of the store it wraps, for the run.
class CopyKeepingPreferenceStore final : public PreferenceStore {
 public:
  CopyKeepingPreferenceStore(std::unique_ptr<PreferenceStore> inner, std::filesystem::path file,
                             std::function<void(std::string_view)> log)
      : inner_(std::move(inner)), file_(std::move(file)), log_(std::move(log)) {}
  ~CopyKeepingPreferenceStore() override;

  [[nodiscard]] bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
  [[nodiscard]] std::optional<Value> Get(std::string_view key) const override {
    return inner_->Get(key);
  }
  [[nodiscard]] int GetInt(std::string_view key) const override { return inner_->GetInt(key); }
  [[nodiscard]] std::string GetString(std::string_view key) const override {
    return inner_->GetString(key);
  }
  void SetInt(std::string_view key, int value) override { inner_->SetInt(key, value); }
  void SetString(std::string_view key, std::string_view value) override {
    inner_->SetString(key, value);
  }
  void DeleteKey(std::string_view key) override { inner_->DeleteKey(key); }
  void BeginGroup() override { inner_->BeginGroup(); }
  void CommitGroup() override { inner_->CommitGroup(); }
  [[nodiscard]] std::vector<Entry> All() const override { return inner_->All(); }
  [[nodiscard]] StoreNotice Notice() const override { return inner_->Notice(); }

 private:
  std::unique_ptr<PreferenceStore> inner_;
  std::filesystem::path file_;
  std::function<void(std::string_view)> log_;
};

}  // namespace homeward
