#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace homeward {

// The edits a player makes to a text field, on UTF-8 text counted in code points.

// `text` with `typed` added, cut to `limit` code points (0: no limit).
[[nodiscard]] std::string WithTyped(std::string_view text, std::string_view typed, int limit);
// `text` without its last code point; empty text stays empty.
[[nodiscard]] std::string WithoutLastCodePoint(std::string_view text);
// `typed` without the code points `keep` refuses.
template <class Keep>
[[nodiscard]] std::string Kept(std::string_view typed, Keep&& keep) {
  std::string kept;
  for (size_t at = 0; at < typed.size();) {
    const size_t start = at;
    if (keep(NextCodePoint(typed, at))) kept.append(typed.substr(start, at - start));
  }
  return kept;
}

}  // namespace homeward
