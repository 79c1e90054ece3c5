#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace homeward {

// One entry of the text resource: its text ID and its text in each language the file may carry. A
// language whose element is absent has no value, which is not the same as an empty element.
struct XMLLocalizedStringNode {
  std::optional<std::string> id;
  std::optional<std::string> en;
  std::optional<std::string> sk;
  std::optional<std::string> es;
  std::optional<std::string> pt;
  std::optional<std::string> it;
  std::optional<std::string> de;
  std::optional<std::string> fr;
  std::optional<std::string> ru;
  std::optional<std::string> chn;
  std::optional<std::string> chns;
};

struct XMLLocalizedStringContainer {
  std::vector<XMLLocalizedStringNode> xmlLocalizedStringNodes;
};

// The language elements of an entry; the element name is also the language code.
struct XMLLanguageElement {
  std::string_view name;
  std::optional<std::string> XMLLocalizedStringNode::*field;
};
inline constexpr std::array<XMLLanguageElement, 10> kXMLLanguageElements{{
    {"en", &XMLLocalizedStringNode::en},
    {"sk", &XMLLocalizedStringNode::sk},
    {"es", &XMLLocalizedStringNode::es},
    {"pt", &XMLLocalizedStringNode::pt},
    {"it", &XMLLocalizedStringNode::it},
    {"de", &XMLLocalizedStringNode::de},
    {"fr", &XMLLocalizedStringNode::fr},
    {"ru", &XMLLocalizedStringNode::ru},
    {"chn", &XMLLocalizedStringNode::chn},
    {"chns", &XMLLocalizedStringNode::chns},
}};

// Reads the text resource from its bytes. A table that would silently lose texts (an entry without
// text ID, a text ID given twice) is refused like malformed XML: the container is empty and `error`
// names the file, the line and the text ID concerned.
[[nodiscard]] std::optional<XMLLocalizedStringContainer> ReadXMLLocalizedStrings(
    const std::string& bytes, const std::string& fileName, std::string& error);

}  // namespace homeward
