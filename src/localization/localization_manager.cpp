/*
 * Turns one XML resource into a table of texts per language code and answers look-ups in the
 * current language. GetText finds nothing until init has run, which empties the table, refills it
 * through initStrings and then picks the language code. The parsed resource stays cached in the
 * single instance, so a rebuild for the same content folder reads no file for its texts. The two
 * checks fill and use that same cache, but return a problem as a message where initStrings logs
 * it.
 */
#include "localization/localization_manager.h"

#include <algorithm>
#include <filesystem>

#include "core/core.h"
#include "localization/xml_localized_string.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace homeward {

namespace {

constexpr std::string_view kTextResource = "localized_texts/LStrings";

std::optional<XMLLocalizedStringContainer> ReadTextResource(const Resources& resources,
                                                            std::string& error) {
  std::optional<std::filesystem::path> path = resources.Find(kTextResource);
  // Bytes exist only if a path was found, so the path can be dereferenced once the bytes have been
  // tested.
  std::optional<std::string> bytes = path ? resources.Load(kTextResource) : std::nullopt;
  if (!bytes) {
    std::filesystem::path expected = resources.Root() / kTextResource;
    // Appending with += adds no separator, so the name ends in LStrings.xml; /= would make .xml a
    // path part of its own.
    expected += ".xml";
    error = "missing text resource " + expected.string();
    return std::nullopt;
  }
  return ReadXMLLocalizedStrings(*bytes, path->string(), error);
}

// A null result means the code has no language element at all; a pointer to an empty optional
// means this entry lacks that element. The pointer leads into the node and lives no longer than
// it.
const std::optional<std::string>* TextInLanguage(const XMLLocalizedStringNode& node,
                                                 std::string_view code) {
  auto found =
      std::find_if(kXMLLanguageElements.begin(), kXMLLanguageElements.end(),
                   [&](const XMLLanguageElement& element) { return element.name == code; });
  return found != kXMLLanguageElements.end() ? &(node.*found->field) : nullptr;
}

// The line of the entry of `id` in the resource, for a message that leads to it.
int LineOfEntry(const Resources& resources, std::string_view id) {
  const std::optional<std::string> bytes = resources.Load(kTextResource);
  if (!bytes) return 1;
  const size_t at = bytes->find("id=\"" + std::string(id) + "\"");
  if (at == std::string::npos) return 1;
  return 1 +
         static_cast<int>(std::count(bytes->begin(), bytes->begin() + static_cast<long>(at), '\n'));
}

}  // namespace

LocalizationManager& LocalizationManager::i() {
  static LocalizationManager instance;
  return instance;
}

void LocalizationManager::init(std::string_view currentLanguage) {
  // Cleared first because initStrings returns early on a failed read, which would otherwise leave
  // the old texts in place.
  localizedContent.clear();
  initStrings();
  auto code = languageCodesByName.find(currentLanguage);
  _currentLanguage = code != languageCodesByName.end() ? code->second : "en";
}

const XMLLocalizedStringContainer* LocalizationManager::Parsed(const Resources& resources,
                                                               std::string& error) {
  // The cache is replaced only after a successful read, and a pointer handed out earlier stays
  // good until another content folder is parsed.
  if (!parsed_ || parsed_->root != resources.Root()) {
    std::optional<XMLLocalizedStringContainer> container = ReadTextResource(resources, error);
    if (!container) return nullptr;
    parsed_ = ParsedResource{resources.Root(), std::move(*container)};
  }
  return &parsed_->container;
}

void LocalizationManager::initStrings() {
  std::string error;
  const XMLLocalizedStringContainer* container = Parsed(CurrentServices().resources, error);
  if (container == nullptr) {
    Log("localization: no texts, " + error);
    return;
  }
  for (const std::string& code : languages) {
    TextsById texts;
    for (const XMLLocalizedStringNode& node : container->xmlLocalizedStringNodes) {
      const std::optional<std::string>* text = TextInLanguage(node, code);
      // The reader refuses entries without an ID, so it can be dereferenced here. A missing
      // translation is stored as "", which GetText returns just as it does for an unknown ID.
      texts.emplace(*node.id, text != nullptr ? text->value_or("") : "");
    }
    localizedContent.insert_or_assign(code, std::move(texts));
  }
}

std::string LocalizationManager::GetText(std::string_view id) const {
  auto language = localizedContent.find(_currentLanguage);
  if (language == localizedContent.end()) return {};
  auto text = language->second.find(id);
  return text != language->second.end() ? text->second : std::string{};
}

SystemLanguage LocalizationManager::GetApplicationSystemLanguage() {
  const SystemLanguageSource& source = CurrentServices().language;
  std::optional<std::string> name = source.LocaleDisplayLanguage();
  if (!name) return source.PlatformLanguage();
  // A locale name that cannot be parsed gives Unknown; the platform's setting is asked only when
  // there is no name.
  return ParseSystemLanguage(*name).value_or(SystemLanguage::Unknown);
}

std::optional<std::string> LocalizationManager::CheckTextResource(const Resources& resources) {
  // The check's parse is the one the screens use after it.
  std::string error;
  if (i().Parsed(resources, error) != nullptr) return std::nullopt;
  return error;
}

std::optional<std::string> LocalizationManager::CheckTextIds(
    const Resources& resources, const std::set<std::string, std::less<>>& textIds) {
  std::string error;
  LocalizationManager& manager = i();
  const XMLLocalizedStringContainer* container = manager.Parsed(resources, error);
  if (container == nullptr) return error;
  const std::string file = resources.Find(kTextResource).value_or(resources.Root()).string();
  // Keys and pointers refer into the cached container, so nothing in the loop below may parse
  // another folder.
  std::map<std::string_view, const XMLLocalizedStringNode*, std::less<>> entries;
  for (const XMLLocalizedStringNode& node : container->xmlLocalizedStringNodes) {
    entries.emplace(*node.id, &node);
  }
  for (const std::string& id : textIds) {
    auto entry = entries.find(id);
    if (entry == entries.end()) {
      return file + ": text ID \"" + id +
             "\" is missing; every text the screens show must be there in all seven languages";
    }
    for (std::string_view language : Core::_languages) {
      // Dereferenced without a test: each name in Core::_languages must also be a key of
      // languageCodesByName.
      const std::string& code = manager.languageCodesByName.find(language)->second;
      const std::optional<std::string>* text = TextInLanguage(*entry->second, code);
      if (text == nullptr || !*text || (*text)->empty()) {
        return file + ":" + std::to_string(LineOfEntry(resources, id)) + ": text ID \"" + id +
               "\" has no " + std::string(language) + " text (<" + code + ">)";
      }
    }
  }
  return std::nullopt;
}

}  // namespace homeward
