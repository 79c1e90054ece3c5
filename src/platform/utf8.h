#pragma once

#include <cstddef>
#include <string_view>

namespace homeward {

// Reading the UTF-8 texts that players type, one code point at a time, for the text fields and
// the game code that looks at names.

// The code point of UTF-8 `text` that starts at `at`, which moves past it; a broken sequence
// counts as one U+FFFD per byte.
[[nodiscard]] char32_t NextCodePoint(std::string_view text, size_t& at);

}  // namespace homeward
