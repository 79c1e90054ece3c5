/*
 * Feeds arbitrary bytes to the localized string reader and traps when it returns nothing without
 * saying why in the error.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "localization/xml_localized_string.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto container = homeward::ReadXMLLocalizedStrings(bytes, "LStrings.xml", error);
  if (!container && error.empty()) __builtin_trap();
  return 0;
}
