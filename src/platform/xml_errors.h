#pragma once

#include <cstddef>
#include <optional>
#include <pugixml.hpp>
#include <string>

namespace homeward {

// Line number (from 1) of a byte offset in a document, for messages that name where a content
// file is wrong.
[[nodiscard]] int LineOfOffset(const std::string& bytes, std::ptrdiff_t offset);
[[nodiscard]] inline int LineOf(const std::string& bytes, const pugi::xml_node& node) {
  return LineOfOffset(bytes, node.offset_debug());
}

// Reads `bytes` into `document`; when they are not well-formed XML, the message that every
// reader of content gives: "FILE:LINE: malformed XML (WHAT)".
[[nodiscard]] std::optional<std::string> ParseXml(pugi::xml_document& document,
                                                  const std::string& bytes,
                                                  const std::string& file);

}  // namespace homeward
