/*
 * Folds bytes into a running 64-bit value, xor before multiply; numbers enter low byte first,
 * whatever the host's byte order.
 */
#include "platform/digest.h"

namespace homeward {

Digest& Digest::Add(std::string_view bytes) {
  for (const char c : bytes) value_ = (value_ ^ static_cast<unsigned char>(c)) * kPrime;
  return Add(static_cast<std::uint64_t>(bytes.size()));
}

Digest& Digest::Add(std::uint64_t number) {
  for (int shift = 0; shift < 64; shift += 8) {
    value_ = (value_ ^ ((number >> static_cast<unsigned>(shift)) & 0xffU)) * kPrime;
  }
  return *this;
}

}  // namespace homeward
