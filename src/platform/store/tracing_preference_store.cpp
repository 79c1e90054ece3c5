/*
 * Each write reaches the wrapped store before the reporter hears of it, so a write that throws
 * there goes unreported.
 */
#include "platform/store/tracing_preference_store.h"

namespace homeward {

void TracingPreferenceStore::SetInt(std::string_view key, int value) {
  inner_.SetInt(key, value);
  Value reported = value;
  reporter_("prefSet", key, &reported);
}

void TracingPreferenceStore::SetString(std::string_view key, std::string_view value) {
  inner_.SetString(key, value);
  Value reported = std::string(value);
  reporter_("prefSet", key, &reported);
}

void TracingPreferenceStore::DeleteKey(std::string_view key) {
  // Asked first, because after the delete nothing tells whether the key was there.
  bool existed = inner_.HasKey(key);
  inner_.DeleteKey(key);
  if (existed) reporter_("prefDelete", key, nullptr);
}

}  // namespace homeward
