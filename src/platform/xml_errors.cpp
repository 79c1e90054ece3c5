/*
 * Parses XML from memory and turns the parser's byte offset into a line number by counting the
 * newlines before it.
 */
#include "platform/xml_errors.h"

#include <algorithm>

namespace homeward {

int LineOfOffset(const std::string& bytes, std::ptrdiff_t offset) {
  if (offset < 0) return 1;
  auto end =
      bytes.begin() + std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(bytes.size()));
  return 1 + static_cast<int>(std::count(bytes.begin(), end, '\n'));
}

std::optional<std::string> ParseXml(pugi::xml_document& document, const std::string& bytes,
                                    const std::string& file) {
  const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size());
  if (parsed) return std::nullopt;
  return file + ":" + std::to_string(LineOfOffset(bytes, parsed.offset)) + ": malformed XML (" +
         parsed.description() + ")";
}

}  // namespace homeward
