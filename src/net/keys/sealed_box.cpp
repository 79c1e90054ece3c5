#include "net/keys/sealed_box.h"

#include <sodium.h>

#include <stdexcept>

namespace homeward::net {

namespace {

void Sodium() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), Bytes(bytes), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);
  return text;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  std::string bytes(text.size(), '\0');
  std::size_t size = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &size, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
}

BoxKeyPair BoxKeyPair::Generate() {
  Sodium();
  BoxKeyPair pair;
  crypto_box_keypair(pair.publicKey.data(), pair.secretKey.data());
  return pair;
}

std::string BoxKeyPair::PublicBase64() const {
  return Base64Encode(
      std::string_view(reinterpret_cast<const char*>(publicKey.data()), publicKey.size()));
}

void BoxKeyPair::Forget() {
  sodium_memzero(secretKey.data(), secretKey.size());
}

std::optional<SealedText> Seal(std::string_view plain, std::string_view recipient) {
  Sodium();
  const std::optional<std::string> recipientKey = Base64Decode(recipient);
  if (!recipientKey || recipientKey->size() != crypto_box_PUBLICKEYBYTES) return std::nullopt;
  BoxKeyPair ours = BoxKeyPair::Generate();
  std::string sealed(crypto_box_NONCEBYTES + crypto_box_MACBYTES + plain.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
  randombytes_buf(nonce, crypto_box_NONCEBYTES);
  const int result = crypto_box_easy(nonce + crypto_box_NONCEBYTES, Bytes(plain), plain.size(),
                                     nonce, Bytes(*recipientKey), ours.secretKey.data());
  ours.Forget();
  if (result != 0) return std::nullopt;
  return SealedText{Base64Encode(sealed), ours.PublicBase64()};
}

std::optional<std::string> Open(const SealedText& sealed, const BoxKeyPair& self) {
  Sodium();
  const std::optional<std::string> bytes = Base64Decode(sealed.sealed);
  const std::optional<std::string> from = Base64Decode(sealed.from);
  if (!bytes || !from || from->size() != crypto_box_PUBLICKEYBYTES ||
      bytes->size() < crypto_box_NONCEBYTES + crypto_box_MACBYTES) {
    return std::nullopt;
  }
  const unsigned char* nonce = Bytes(*bytes);
  const std::size_t boxSize = bytes->size() - crypto_box_NONCEBYTES;
  std::string plain(boxSize - crypto_box_MACBYTES, '\0');
  if (crypto_box_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                           nonce + crypto_box_NONCEBYTES, boxSize, nonce, Bytes(*from),
                           self.secretKey.data()) != 0) {
    return std::nullopt;
  }
  return plain;
}

}  // namespace homeward::net
