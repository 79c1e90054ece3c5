#pragma once

#include <functional>
#include <memory>

#include "platform/store/preference_store.h"

namespace homeward {

// Passes every call to the store it owns and calls `flush` each time writes may have landed
// there: after a write outside a group and after the commit of a group that wrote something or
// found earlier writes held (the commit tries them again), never in the middle of one. A host whose
// files live in memory until it copies them somewhere lasting (a browser's IndexedDB) flushes then,
// so a half-written record is never what it keeps. The host owns it in place of the store it wraps;
// it flushes once more when it goes.
class FlushingPreferenceStore final : public PreferenceStore {
 public:
  FlushingPreferenceStore(std::unique_ptr<PreferenceStore> inner, std::function<void()> flush)
      : inner_(std::move(inner)), flush_(std::move(flush)) {}
  ~FlushingPreferenceStore() override;

  [[nodiscard]] bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
  [[nodiscard]] std::optional<Value> Get(std::string_view key) const override {
    return inner_->Get(key);
  }
  [[nodiscard]] int GetInt(std::string_view key) const override { return inner_->GetInt(key); }
  [[nodiscard]] std::string GetString(std::string_view key) const override {
    return inner_->GetString(key);
  }
  void SetInt(std::string_view key, int value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void BeginGroup() override;
  void CommitGroup() override;
  [[nodiscard]] std::vector<Entry> All() const override { return inner_->All(); }
  [[nodiscard]] StoreNotice Notice() const override { return inner_->Notice(); }

 private:
  void Landed();

  std::unique_ptr<PreferenceStore> inner_;
  std::function<void()> flush_;
  bool inGroup_ = false;
  bool unflushed_ = false;
  // Writes that did not land when the group began; its commit tries them again.
  bool heldAtBegin_ = false;
};

}  // namespace homeward
