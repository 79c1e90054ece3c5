#pragma once

#include <functional>

#include "platform/store/preference_store.h"

namespace homeward {

// Passes every call to the real store and reports each write and delete, so that the trace
// shows exactly what the game saved and when.
class TracingPreferenceStore final : public PreferenceStore {
 public:
  using Reporter =
      std::function<void(std::string_view kind, std::string_view key, const Value* value)>;

  TracingPreferenceStore(PreferenceStore& inner, Reporter reporter)
      : inner_(inner), reporter_(std::move(reporter)) {}

  [[nodiscard]] bool HasKey(std::string_view key) const override { return inner_.HasKey(key); }
  [[nodiscard]] std::optional<Value> Get(std::string_view key) const override {
    return inner_.Get(key);
  }
  [[nodiscard]] int GetInt(std::string_view key) const override { return inner_.GetInt(key); }
  [[nodiscard]] std::string GetString(std::string_view key) const override {
    return inner_.GetString(key);
  }
  void SetInt(std::string_view key, int value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void BeginGroup() override { inner_.BeginGroup(); }
  void CommitGroup() override { inner_.CommitGroup(); }
  [[nodiscard]] std::vector<Entry> All() const override { return inner_.All(); }
  [[nodiscard]] StoreNotice Notice() const override { return inner_.Notice(); }

 private:
  PreferenceStore& inner_;
  Reporter reporter_;
};

}  // namespace homeward
