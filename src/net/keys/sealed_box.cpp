/*
 * Seals a text to a recipient's public key and opens it again with the recipient's secret key.
 * Seal makes a new key pair for each call and sends its public half along in SealedText, which
 * Open combines with its own secret to reach the same shared key. Binary parts travel as base64.
 */
#include "net/keys/sealed_box.h"

#include "net/keys/primitives.h"

namespace homeward::net {

namespace {

const std::uint8_t* Bytes(std::string_view text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  return primitives::Base64Encode(bytes);
}

std::optional<std::string> Base64Decode(std::string_view text) {
  return primitives::Base64Decode(text);
}

BoxKeyPair BoxKeyPair::Generate() {
  BoxKeyPair pair;
  primitives::BoxKeyPair(pair.publicKey.data(), pair.secretKey.data());
  return pair;
}

std::string BoxKeyPair::PublicBase64() const {
  return Base64Encode(
      std::string_view(reinterpret_cast<const char*>(publicKey.data()), publicKey.size()));
}

void BoxKeyPair::Forget() {
  primitives::Wipe(secretKey.data(), secretKey.size());
}

std::optional<SealedText> Seal(std::string_view plain, std::string_view recipient) {
  const std::optional<std::string> recipientKey = Base64Decode(recipient);
  if (!recipientKey || recipientKey->size() != primitives::kBoxPublicBytes) return std::nullopt;
  BoxKeyPair ours = BoxKeyPair::Generate();
  // The layout is nonce, then authentication tag, then ciphertext: a 5-byte text takes 24 + 16 + 5
  // = 45 bytes before base64.
  std::string sealed(primitives::kNonceBytes + primitives::kMacBytes + plain.size(), '\0');
  auto* nonce = reinterpret_cast<std::uint8_t*>(sealed.data());
  primitives::RandomBytes(nonce, primitives::kNonceBytes);
  const bool boxed = primitives::Box(nonce + primitives::kNonceBytes, plain, nonce,
                                     Bytes(*recipientKey), ours.secretKey.data());
  // Wiped before the result is looked at, so a refused box drops the secret too. The public half
  // stays for the return below.
  ours.Forget();
  if (!boxed) return std::nullopt;
  return SealedText{Base64Encode(sealed), ours.PublicBase64()};
}

std::optional<std::string> Open(const SealedText& sealed, const BoxKeyPair& self) {
  const std::optional<std::string> bytes = Base64Decode(sealed.sealed);
  const std::optional<std::string> from = Base64Decode(sealed.from);
  // The length check keeps both the substr and the subtraction below in range. Exactly 40 bytes is
  // a sealed empty text.
  if (!bytes || !from || from->size() != primitives::kBoxPublicBytes ||
      bytes->size() < primitives::kNonceBytes + primitives::kMacBytes) {
    return std::nullopt;
  }
  const std::uint8_t* nonce = Bytes(*bytes);
  const std::string_view box = std::string_view(*bytes).substr(primitives::kNonceBytes);
  std::string plain(box.size() - primitives::kMacBytes, '\0');
  if (!primitives::BoxOpen(reinterpret_cast<std::uint8_t*>(plain.data()), box, nonce, Bytes(*from),
                           self.secretKey.data())) {
    return std::nullopt;
  }
  return plain;
}

}  // namespace homeward::net
