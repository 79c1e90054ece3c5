#pragma once

#include <cstddef>
#include <pugixml.hpp>
#include <string>

namespace homeward {

// Line number (from 1) of a byte offset in a document, for messages that name where a content
// file is wrong.
[[nodiscard]] int LineOfOffset(const std::string& bytes, std::ptrdiff_t offset);
[[nodiscard]] inline int LineOf(const std::string& bytes, const pugi::xml_node& node) {
  return LineOfOffset(bytes, node.offset_debug());
}

}  // namespace homeward
