/*
 * Keeps the values in a sorted map that goes with the object. A write replaces whatever its key
 * held, even a value of the other kind, and shows at once, since groups do nothing here.
 */
#include "platform/store/memory_preference_store.h"

namespace homeward {

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
  return values_.contains(key);
}

std::optional<PreferenceStore::Value> MemoryPreferenceStore::Get(std::string_view key) const {
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

int MemoryPreferenceStore::GetInt(std::string_view key) const {
  auto found = values_.find(key);
  if (found == values_.end()) return 0;
  // Null when the key holds a string, which then reads as 0 like a missing key.
  const int* value = std::get_if<int>(&found->second);
  return value != nullptr ? *value : 0;
}

std::string MemoryPreferenceStore::GetString(std::string_view key) const {
  auto found = values_.find(key);
  if (found == values_.end()) return {};
  const std::string* value = std::get_if<std::string>(&found->second);
  return value != nullptr ? *value : std::string{};
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) {
  values_.insert_or_assign(std::string(key), value);
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
  // Erased through an iterator, because before C++23 the map's erase by key takes no string_view.
  auto found = values_.find(key);
  if (found != values_.end()) values_.erase(found);
}

std::vector<PreferenceStore::Entry> MemoryPreferenceStore::All() const {
  std::vector<Entry> entries;
  entries.reserve(values_.size());
  // The map iterates in key order, which gives the sorting that All promises.
  for (const auto& [key, value] : values_) entries.push_back({key, value});
  return entries;
}

}  // namespace homeward
