/*
 * Decodes one code point per call: the lead byte's range gives the length, and each continuation
 * byte adds six bits. The caller keeps `at` below the text's size.
 */
#include "platform/utf8.h"

namespace homeward {

char32_t NextCodePoint(std::string_view text, size_t& at) {
  constexpr char32_t kReplacement = 0xFFFD;
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80U) {
    ++at;
    return lead;
  }
  size_t length = 0;
  char32_t value = 0;
  // C0 and C1 could only start overlong ASCII, so they keep length 0, as stray continuation bytes
  // do.
  if (lead >= 0xC2U && lead < 0xE0U) {
    length = 2;
    value = lead & 0x1FU;
  } else if (lead >= 0xE0U && lead < 0xF0U) {
    length = 3;
    value = lead & 0x0FU;
  } else if (lead >= 0xF0U && lead < 0xF5U) {
    length = 4;
    value = lead & 0x07U;
  }
  if (length == 0 || at + length > text.size()) {
    ++at;
    return kReplacement;
  }
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0U) != 0x80U) {
      // Only the lead is passed, so the next call reads the offending byte afresh.
      ++at;
      return kReplacement;
    }
    // For C3 A9: 3, then 3 << 6 | 0x29 = 0xE9.
    value = (value << 6U) | (next & 0x3FU);
  }
  at += length;
  return value;
}

}  // namespace homeward
