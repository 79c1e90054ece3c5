/*
 * Converts device languages between enum value, English name and language code by scanning one
 * constant table from top to bottom. The three functions keep no state, and the views they take in
 * are only read during the call. A name or code that matches no row gives a fallback result
 * instead of an error.
 */
#include "platform/system_language.h"

#include <array>
#include <utility>

namespace homeward {

namespace {

struct LanguageRow {
  SystemLanguage value;
  std::string_view name;
  // Empty for a value that no code selects, such as ChineseSimplified; it can still be reached by
  // name.
  std::string_view code;
};

// The size must match the number of rows: a larger one would add rows with an empty name and the
// first enum value, so parsing "" would give Afrikaans.
constexpr std::array<LanguageRow, 44> kLanguages{{
    {SystemLanguage::Afrikaans, "Afrikaans", "af"},
    {SystemLanguage::Arabic, "Arabic", "ar"},
    {SystemLanguage::Basque, "Basque", "eu"},
    {SystemLanguage::Belarusian, "Belarusian", "be"},
    {SystemLanguage::Bulgarian, "Bulgarian", "bg"},
    {SystemLanguage::Catalan, "Catalan", "ca"},
    {SystemLanguage::Chinese, "Chinese", "zh"},
    {SystemLanguage::Czech, "Czech", "cs"},
    {SystemLanguage::Danish, "Danish", "da"},
    {SystemLanguage::Dutch, "Dutch", "nl"},
    {SystemLanguage::English, "English", "en"},
    {SystemLanguage::Estonian, "Estonian", "et"},
    {SystemLanguage::Faroese, "Faroese", "fo"},
    {SystemLanguage::Finnish, "Finnish", "fi"},
    {SystemLanguage::French, "French", "fr"},
    {SystemLanguage::German, "German", "de"},
    {SystemLanguage::Greek, "Greek", "el"},
    {SystemLanguage::Hebrew, "Hebrew", "he"},
    {SystemLanguage::Hungarian, "Hungarian", "hu"},
    {SystemLanguage::Icelandic, "Icelandic", "is"},
    {SystemLanguage::Indonesian, "Indonesian", "id"},
    {SystemLanguage::Italian, "Italian", "it"},
    {SystemLanguage::Japanese, "Japanese", "ja"},
    {SystemLanguage::Korean, "Korean", "ko"},
    {SystemLanguage::Latvian, "Latvian", "lv"},
    {SystemLanguage::Lithuanian, "Lithuanian", "lt"},
    {SystemLanguage::Norwegian, "Norwegian", "nb"},
    {SystemLanguage::Polish, "Polish", "pl"},
    {SystemLanguage::Portuguese, "Portuguese", "pt"},
    {SystemLanguage::Romanian, "Romanian", "ro"},
    {SystemLanguage::Russian, "Russian", "ru"},
    {SystemLanguage::SerboCroatian, "SerboCroatian", "sh"},
    {SystemLanguage::Slovak, "Slovak", "sk"},
    {SystemLanguage::Slovenian, "Slovenian", "sl"},
    {SystemLanguage::Spanish, "Spanish", "es"},
    {SystemLanguage::Swedish, "Swedish", "sv"},
    {SystemLanguage::Thai, "Thai", "th"},
    {SystemLanguage::Turkish, "Turkish", "tr"},
    {SystemLanguage::Ukrainian, "Ukrainian", "uk"},
    {SystemLanguage::Vietnamese, "Vietnamese", "vi"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified", ""},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional", ""},
    {SystemLanguage::Hindi, "Hindi", "hi"},
    {SystemLanguage::Unknown, "Unknown", ""},
}};

}  // namespace

// The returned view points at a string literal, so it stays valid for the whole run.
std::string_view SystemLanguageName(SystemLanguage language) {
  for (const LanguageRow& row : kLanguages) {
    if (row.value == language) return row.name;
  }
  // Reached only for a value without a row, such as an integer cast to the enum.
  return "Unknown";
}

std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name) {
  for (const LanguageRow& row : kLanguages) {
    if (row.name == name) return row.value;
  }
  return std::nullopt;
}

SystemLanguage SystemLanguageFromCode(std::string_view code) {
  // Without a separator the search gives npos and substr keeps the whole code. "zh_TW" is cut to
  // "zh", so it gives Chinese, not ChineseTraditional. Case is kept, so "PT" matches no row.
  std::string_view primary = code.substr(0, code.find_first_of("_-"));
  // Covers "" as well as a code that starts with a separator, such as "_BR".
  if (primary.empty()) return SystemLanguage::Unknown;
  // The table has room for one code per language and lists Norwegian as "nb", so its other two
  // codes are matched here.
  if (primary == "no" || primary == "nn") return SystemLanguage::Norwegian;
  for (const LanguageRow& row : kLanguages) {
    if (!row.code.empty() && row.code == primary) return row.value;
  }
  return SystemLanguage::Unknown;
}

}  // namespace homeward
