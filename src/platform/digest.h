#pragma once

#include <cstdint>
#include <string_view>

namespace homeward {

// A 64-bit digest of bytes (FNV-1a), for naming what something was made from and for telling a
// file that changed from one that did not. Not a defence against anyone who means harm: only
// against chance and damage.
class Digest {
 public:
  // Digests the bytes and then their count, so that two runs of bytes never add up to a third.
  Digest& Add(std::string_view bytes);
  Digest& Add(std::uint64_t number);
  [[nodiscard]] std::uint64_t Value() const { return value_; }

  static constexpr std::uint64_t kOffset = 0xcbf29ce484222325ULL;
  static constexpr std::uint64_t kPrime = 0x100000001b3ULL;

 private:
  std::uint64_t value_ = kOffset;
};

}  // namespace homeward
