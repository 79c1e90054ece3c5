/*
 * Appends a random tag to the stem and returns a path in the temporary folder without creating
 * anything there.
 */
#include "support/temp_path.h"

#include <cstdint>
#include <random>
#include <string>

namespace homeward {

std::filesystem::path UniqueTempPath(std::string_view stem) {
  std::random_device entropy;
  const std::uint64_t tag = (static_cast<std::uint64_t>(entropy()) << 32U) ^ entropy();
  constexpr char kDigits[] = "0123456789abcdef";
  std::string name(stem);
  name += '-';
  // Sixteen digits, highest four bits first; a tag of 0x2a gives fourteen zeros and then "2a".
  for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(tag >> shift) & 0xFU];
  return std::filesystem::temp_directory_path() / name;
}

}  // namespace homeward
