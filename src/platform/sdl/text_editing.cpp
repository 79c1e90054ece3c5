/*
 * Edits UTF-8 text by whole code points, never leaving half a character of valid text.
 */
#include "platform/sdl/text_editing.h"

#include "platform/components.h"

namespace homeward {

std::string WithTyped(std::string_view text, std::string_view typed, int limit) {
  std::string joined(text);
  joined += typed;
  return LimitCodePoints(joined, limit);
}

std::string WithoutLastCodePoint(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0U) == 0x80U) --end;
  // The loop stopped behind the lead byte, which goes too.
  if (end > 0) --end;
  return std::string(text.substr(0, end));
}

}  // namespace homeward
