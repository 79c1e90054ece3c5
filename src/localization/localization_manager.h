#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "localization/xml_localized_string.h"
#include "platform/system_language.h"

namespace homeward {

class Resources;

// The text table every label reads from: for each language code, the text of each text ID. One
// instance serves the whole run; every screen initialises it with the stored language when it
// opens, so the language chosen last stays in force until the next screen or language change.
// Every init rebuilds the whole table, so nothing is left over from the previous language; the
// resource itself is read and parsed once per content folder, since it cannot change while the
// game runs.
class LocalizationManager {
 public:
  using TextsById = std::map<std::string, std::string, std::less<>>;

  std::map<std::string, TextsById, std::less<>> localizedContent;
  std::vector<std::string> languages{"en", "de", "fr", "es", "pt", "it", "ru"};
  std::map<std::string, std::string, std::less<>> languageCodesByName{
      {"English", "en"},    {"German", "de"},  {"French", "fr"},  {"Spanish", "es"},
      {"Portuguese", "pt"}, {"Italian", "it"}, {"Russian", "ru"}, {"Slovak", "en"},
  };
  std::string _currentLanguage = "en";

  LocalizationManager(const LocalizationManager&) = delete;
  LocalizationManager& operator=(const LocalizationManager&) = delete;

  [[nodiscard]] static LocalizationManager& i();

  // Takes a name of the language list; a name it does not know selects English.
  void init(std::string_view currentLanguage);
  // Rebuilds the table from the resource. A resource that cannot be read leaves the table empty and
  // logs why; the game has refused to start with such a resource already.
  void initStrings();
  // The text in the current language, or "" when the table has none.
  [[nodiscard]] std::string GetText(std::string_view id) const;

  // The device language: the operating system's locale answer first, the platform's own setting
  // when that call is unavailable.
  [[nodiscard]] static SystemLanguage GetApplicationSystemLanguage();

  // Why the text resource cannot become a table (missing, malformed, an entry without text ID, a
  // text ID given twice), naming the file and line; nothing when it is sound.
  [[nodiscard]] static std::optional<std::string> CheckTextResource(const Resources& resources);
  // Why the screens could not show all these texts: the resource cannot become a table, a text
  // ID is not in it, or one of the seven languages has no text (or an empty one) for it. Names
  // the file, the text ID and the language; nothing when every text is there.
  [[nodiscard]] static std::optional<std::string> CheckTextIds(
      const Resources& resources, const std::set<std::string, std::less<>>& textIds);

 private:
  struct ParsedResource {
    std::filesystem::path root;
    XMLLocalizedStringContainer container;
  };

  LocalizationManager() = default;
  // The parsed resource of that content folder, read on first use; nullptr with the reason in
  // `error` when it cannot be read.
  const XMLLocalizedStringContainer* Parsed(const Resources& resources, std::string& error);

  std::optional<ParsedResource> parsed_;
};

}  // namespace homeward
