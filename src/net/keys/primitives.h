#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace homeward::net::primitives {

// The few calls the device's keys make into a cryptography library, so that the keys' text
// encodings and checks are one piece of code on every platform: libsodium on the desktop and
// the referee (primitives_sodium.cpp), tweetnacl in the browser
// (net/web/primitives_browser.cpp). The sizes are those of ed25519 and of crypto_box (X25519,
// XSalsa20-Poly1305), which is tweetnacl's nacl.box.

inline constexpr std::size_t kSeedBytes = 32;
inline constexpr std::size_t kSignPublicBytes = 32;
inline constexpr std::size_t kSignSecretBytes = 64;
inline constexpr std::size_t kSignatureBytes = 64;
inline constexpr std::size_t kBoxPublicBytes = 32;
inline constexpr std::size_t kBoxSecretBytes = 32;
inline constexpr std::size_t kNonceBytes = 24;
inline constexpr std::size_t kMacBytes = 16;

// Bytes from the system's random source.
void RandomBytes(std::uint8_t* bytes, std::size_t size);
// Overwrites a secret in a way the compiler does not leave out.
void Wipe(void* bytes, std::size_t size);

// The ed25519 pair of a seed.
void SignKeyPair(const std::uint8_t* seed, std::uint8_t* publicKey, std::uint8_t* secretKey);
void Sign(std::uint8_t* signature, std::string_view message, const std::uint8_t* secretKey);
[[nodiscard]] bool SignatureHolds(const std::uint8_t* signature, std::string_view message,
                                  const std::uint8_t* publicKey);

// A fresh X25519 pair.
void BoxKeyPair(std::uint8_t* publicKey, std::uint8_t* secretKey);
// `box` takes kMacBytes more than `plain`; false when the library refuses.
[[nodiscard]] bool Box(std::uint8_t* box, std::string_view plain, const std::uint8_t* nonce,
                       const std::uint8_t* publicKey, const std::uint8_t* secretKey);
// `plain` takes kMacBytes less than `box`; false when the box does not open with these keys.
[[nodiscard]] bool BoxOpen(std::uint8_t* plain, std::string_view box, const std::uint8_t* nonce,
                           const std::uint8_t* publicKey, const std::uint8_t* secretKey);

// Standard base64 with padding; decoding refuses anything else.
[[nodiscard]] std::string Base64Encode(std::string_view bytes);
[[nodiscard]] std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace homeward::net::primitives
