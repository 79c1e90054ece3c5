#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace homeward::net {

// The lobby's reply travels where every lobby user may read it, so a reply that grants a room
// is sealed to the device that asked: libsodium's crypto_box (X25519, XSalsa20-Poly1305) from
// a key pair made for this reply alone, which is tweetnacl's nacl.box in the browser.
struct BoxKeyPair {
  std::array<std::uint8_t, 32> publicKey{};
  std::array<std::uint8_t, 32> secretKey{};

  [[nodiscard]] static BoxKeyPair Generate();
  [[nodiscard]] std::string PublicBase64() const;
  // Wipes the secret from memory.
  void Forget();
};

struct SealedText {
  std::string sealed;  // base64 of the 24-byte nonce followed by the box
  std::string from;    // base64 of the sender's public key
};

// Nothing when `recipient` is not base64 of a 32-byte key.
[[nodiscard]] std::optional<SealedText> Seal(std::string_view plain, std::string_view recipient);
// Nothing when the box was not sealed to `self` by `from`, or was changed on the way.
[[nodiscard]] std::optional<std::string> Open(const SealedText& sealed, const BoxKeyPair& self);

[[nodiscard]] std::string Base64Encode(std::string_view bytes);
[[nodiscard]] std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace homeward::net
