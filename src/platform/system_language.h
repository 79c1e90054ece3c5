#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace homeward {

// The platform's enumeration of device languages, named in English. The game compares these
// names with its own language list, so the spelling of the names matters, not the order.
enum class SystemLanguage {
  Afrikaans,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Hindi,
  Unknown
};

[[nodiscard]] std::string_view SystemLanguageName(SystemLanguage language);
// Exact, case-sensitive match of a value name; nothing for any other text.
[[nodiscard]] std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name);
// ISO 639-1 code ("pt", "pt_BR" and "pt-BR" all give Portuguese); Unknown when not listed.
[[nodiscard]] SystemLanguage SystemLanguageFromCode(std::string_view code);

// Where the device language comes from. On Android the operating system's locale call answers
// first; elsewhere that call is unavailable and the platform's own setting decides.
class SystemLanguageSource {
 public:
  SystemLanguageSource() = default;
  SystemLanguageSource(const SystemLanguageSource&) = delete;
  SystemLanguageSource& operator=(const SystemLanguageSource&) = delete;
  virtual ~SystemLanguageSource() = default;

  // The device language's name in English from the locale call, or nothing when the call is
  // unavailable or fails.
  [[nodiscard]] virtual std::optional<std::string> LocaleDisplayLanguage() const = 0;
  [[nodiscard]] virtual SystemLanguage PlatformLanguage() const = 0;
};

// A source with fixed answers: the headless backend and tests use it.
class FixedSystemLanguage final : public SystemLanguageSource {
 public:
  FixedSystemLanguage() = default;
  FixedSystemLanguage(std::optional<std::string> localeDisplayLanguage, SystemLanguage platform)
      : localeDisplayLanguage_(std::move(localeDisplayLanguage)), platform_(platform) {}

  [[nodiscard]] std::optional<std::string> LocaleDisplayLanguage() const override {
    return localeDisplayLanguage_;
  }
  [[nodiscard]] SystemLanguage PlatformLanguage() const override { return platform_; }
  void Set(std::optional<std::string> localeDisplayLanguage, SystemLanguage platform) {
    localeDisplayLanguage_ = std::move(localeDisplayLanguage);
    platform_ = platform;
  }

 private:
  std::optional<std::string> localeDisplayLanguage_;
  SystemLanguage platform_ = SystemLanguage::English;
};

}  // namespace homeward
