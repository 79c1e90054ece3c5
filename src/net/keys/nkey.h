#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace homeward::net {

// The text encodings the server reads keys in: base32 without padding (upper case) and the
// CRC-16 (XMODEM) that every encoded key ends with.
[[nodiscard]] std::string Base32Encode(const std::uint8_t* bytes, std::size_t size);
[[nodiscard]] std::optional<std::vector<std::uint8_t>> Base32Decode(std::string_view text);
[[nodiscard]] std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t size);

// An ed25519 key pair as the server names them: the kind of holder (operator, account, user)
// is the first letter of the public key, and the seed ("S" and that letter) is all that needs
// keeping. Held by whoever signs with it; the seed is a secret that is never logged or shown,
// and the pair wipes it from memory when it goes.
class NKey {
 public:
  enum class Kind : std::uint8_t { Operator, Account, User };

  NKey(const NKey&) = delete;
  NKey& operator=(const NKey&) = delete;
  NKey(NKey&& other) noexcept;
  NKey& operator=(NKey&& other) noexcept;
  ~NKey();

  // A fresh pair from the system's random source.
  [[nodiscard]] static NKey Generate(Kind kind);
  // The pair of an encoded seed; nothing for text that is not a seed of one of the kinds.
  [[nodiscard]] static std::optional<NKey> FromSeed(std::string_view seed);

  [[nodiscard]] Kind KeyKind() const { return kind_; }
  [[nodiscard]] const std::string& PublicKey() const { return publicKey_; }
  [[nodiscard]] std::string Seed() const;
  [[nodiscard]] std::array<std::uint8_t, 64> Sign(std::string_view message) const;

 private:
  NKey(Kind kind, const std::uint8_t* seed);

  Kind kind_;
  std::array<std::uint8_t, 32> seed_{};
  std::array<std::uint8_t, 64> secret_{};
  std::string publicKey_;
};

// Whether a public key's text is of the kind and its checksum holds.
[[nodiscard]] bool IsPublicKey(std::string_view key, NKey::Kind kind);
// The 32 bytes of a public key whose text passes IsPublicKey.
[[nodiscard]] std::optional<std::array<std::uint8_t, 32>> PublicKeyBytes(std::string_view key,
                                                                         NKey::Kind kind);
// Whether `signature` is the key's ed25519 signature of `message`.
[[nodiscard]] bool Verify(std::string_view publicKey, std::string_view message,
                          const std::uint8_t* signature, std::size_t size);

}  // namespace homeward::net
