#pragma once

#include "platform/system_language.h"

namespace homeward {

// The device language as SDL sees it: the first of the user's preferred locales. On Android
// the operating system's own locale class is asked first, through the Java bridge SDL keeps.
class SdlSystemLanguage final : public SystemLanguageSource {
 public:
  [[nodiscard]] std::optional<std::string> LocaleDisplayLanguage() const override;
  [[nodiscard]] SystemLanguage PlatformLanguage() const override;
};

}  // namespace homeward
