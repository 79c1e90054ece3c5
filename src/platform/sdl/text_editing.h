#pragma once

#include <string>
#include <string_view>

namespace homeward {

// The edits a player makes to a text field, on UTF-8 text counted in code points.

// `text` with `typed` added, cut to `limit` code points (0: no limit).
[[nodiscard]] std::string WithTyped(std::string_view text, std::string_view typed, int limit);
// `text` without its last code point; empty text stays empty.
[[nodiscard]] std::string WithoutLastCodePoint(std::string_view text);

}  // namespace homeward
