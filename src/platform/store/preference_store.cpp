/*
 * Lays the changes over its own copy of the kept entries and lists the result.
 */
#include "platform/store/preference_store.h"

namespace homeward {

std::vector<PreferenceStore::Entry> WithChanges(
    std::map<std::string, PreferenceStore::Value, std::less<>> kept,
    const std::map<std::string, std::optional<PreferenceStore::Value>, std::less<>>& changes) {
  for (const auto& [key, value] : changes) {
    if (value) {
      kept.insert_or_assign(key, *value);
    } else {
      kept.erase(key);
    }
  }
  std::vector<PreferenceStore::Entry> entries;
  entries.reserve(kept.size());
  // The map was passed by value, so its values can be moved out; its keys are const and are
  // copied.
  for (auto& [key, value] : kept) entries.push_back({key, std::move(value)});
  return entries;
}

}  // namespace homeward
