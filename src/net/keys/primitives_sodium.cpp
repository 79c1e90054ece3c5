/*
 * Implements the key primitives with libsodium. Functions that may be the first to need the
 * library call Sodium() beforehand, so callers have no start-up step of their own. Results come
 * back through the caller's buffers, which must already have the sizes given in the header.
 */
#include <sodium.h>

#include <stdexcept>

#include "net/keys/primitives.h"

namespace homeward::net::primitives {

namespace {

// sodium_init returns 1 when the library is already running, so repeated calls are fine and just a
// negative result counts as failure.
void Sodium() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

void RandomBytes(std::uint8_t* bytes, std::size_t size) {
  Sodium();
  randombytes_buf(bytes, size);
}

void Wipe(void* bytes, std::size_t size) {
  sodium_memzero(bytes, size);
}

void SignKeyPair(const std::uint8_t* seed, std::uint8_t* publicKey, std::uint8_t* secretKey) {
  Sodium();
  crypto_sign_seed_keypair(publicKey, secretKey, seed);
}

void Sign(std::uint8_t* signature, std::string_view message, const std::uint8_t* secretKey) {
  // The secret key comes from SignKeyPair, which has already started the library. The null
  // declines the signature's length, which is fixed at 64.
  crypto_sign_detached(signature, nullptr, Bytes(message), message.size(), secretKey);
}

bool SignatureHolds(const std::uint8_t* signature, std::string_view message,
                    const std::uint8_t* publicKey) {
  Sodium();
  return crypto_sign_verify_detached(signature, Bytes(message), message.size(), publicKey) == 0;
}

void BoxKeyPair(std::uint8_t* publicKey, std::uint8_t* secretKey) {
  Sodium();
  crypto_box_keypair(publicKey, secretKey);
}

bool Box(std::uint8_t* box, std::string_view plain, const std::uint8_t* nonce,
         const std::uint8_t* publicKey, const std::uint8_t* secretKey) {
  Sodium();
  return crypto_box_easy(box, Bytes(plain), plain.size(), nonce, publicKey, secretKey) == 0;
}

bool BoxOpen(std::uint8_t* plain, std::string_view box, const std::uint8_t* nonce,
             const std::uint8_t* publicKey, const std::uint8_t* secretKey) {
  Sodium();
  return crypto_box_open_easy(plain, Bytes(box), box.size(), nonce, publicKey, secretKey) == 0;
}

std::string Base64Encode(std::string_view bytes) {
  std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), Bytes(bytes), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // Takes off the terminating zero that the encoded length includes: 3 bytes give a length of 5
  // for 4 characters.
  text.resize(text.size() - 1);
  return text;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  std::string bytes(text.size(), '\0');
  std::size_t size = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium reports success even when it stops early, so the end is
  // compared as well. "QUJD*" would decode to "ABC" and stop at the star, and is refused here.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &size, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace homeward::net::primitives
