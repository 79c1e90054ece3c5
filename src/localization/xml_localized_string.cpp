/*
 * Reads the XML text resource into a list of entries, checking its structure on the way. The
 * document is parsed first, then the root and list elements are checked, and then each entry is
 * tested for an ID and for a repeat before it is stored. The first problem ends the read with a
 * message in the caller's error string, and the entries gathered so far are dropped.
 */
#include "localization/xml_localized_string.h"

#include <map>
#include <pugixml.hpp>
#include <string_view>

#include "platform/xml_errors.h"

namespace homeward {

namespace {

constexpr std::string_view kRootElement = "stringresources";
constexpr std::string_view kListElement = "strings";
constexpr std::string_view kEntryElement = "string";

XMLLocalizedStringNode ReadEntry(const pugi::xml_node& entry) {
  XMLLocalizedStringNode node;
  node.id = entry.attribute("id").value();
  for (const XMLLanguageElement& language : kXMLLanguageElements) {
    // An absent element leaves the field without a value, while an empty <de/> sets it to "". The
    // name can go to pugixml as a C string because the table's names are whole literals.
    pugi::xml_node text = entry.child(language.name.data());
    if (text) node.*language.field = text.text().get();
  }
  return node;
}

}  // namespace

std::optional<XMLLocalizedStringContainer> ReadXMLLocalizedStrings(const std::string& bytes,
                                                                   const std::string& fileName,
                                                                   std::string& error) {
  auto fail = [&](int line, const std::string& what) {
    error = fileName + ":" + std::to_string(line) + ": " + what;
    return std::nullopt;
  };

  pugi::xml_document document;
  // ParseXml is given the file name itself, so its message is passed on without the prefix that
  // fail adds.
  if (std::optional<std::string> malformed = ParseXml(document, bytes, fileName)) {
    error = *malformed;
    return std::nullopt;
  }
  pugi::xml_node root = document.document_element();
  if (root.name() != kRootElement) {
    return fail(LineOf(bytes, root), "the root element is <" + std::string(root.name()) +
                                         ">, expected <" + std::string(kRootElement) + ">");
  }
  pugi::xml_node list = root.child(kListElement.data());
  if (!list) {
    return fail(LineOf(bytes, root), "<" + std::string(kRootElement) + "> has no <" +
                                         std::string(kListElement) + "> element");
  }

  XMLLocalizedStringContainer container;
  // Where each text ID first appears, as an offset: its line is counted only for a message, since
  // counting it for every entry would read the file once per entry.
  std::map<std::string, std::ptrdiff_t, std::less<>> firstOffsetOfId;
  for (pugi::xml_node entry : list.children(kEntryElement.data())) {
    // This tests for the attribute, not its content: id="" passes, and a second id="" then counts
    // as a repeat.
    if (!entry.attribute("id")) {
      std::string where =
          container.xmlLocalizedStringNodes.empty()
              ? "the first entry"
              : "the entry after text ID \"" + *container.xmlLocalizedStringNodes.back().id + "\"";
      return fail(LineOf(bytes, entry), "<string> without an id attribute (" + where + ")");
    }
    XMLLocalizedStringNode node = ReadEntry(entry);
    // try_emplace leaves an existing entry untouched, so for an ID at offsets 40 and 90 the
    // message still finds 40 as the first place.
    auto [first, added] = firstOffsetOfId.try_emplace(*node.id, entry.offset_debug());
    if (!added) {
      return fail(LineOf(bytes, entry),
                  "text ID \"" + *node.id + "\" occurs twice (first on line " +
                      std::to_string(LineOfOffset(bytes, first->second)) + ")");
    }
    // The node is moved from here, so its ID must not be read afterwards; the map holds its own
    // copy.
    container.xmlLocalizedStringNodes.push_back(std::move(node));
  }
  return container;
}

}  // namespace homeward
