#include <cstdlib>
#include <memory>

#include "net/keys/primitives.h"

extern "C" {
// Defined in tools/web/online_library.js over tweetnacl, which is part of homeward.js itself so
// that the keys are there before the page's NATS client is loaded. Each returns 0 when it
// failed; a text handed back is allocated with malloc.
int homeward_nacl_random(std::uint8_t* bytes, int size);
int homeward_nacl_sign_pair(const std::uint8_t* seed, std::uint8_t* publicKey,
                            std::uint8_t* secretKey);
int homeward_nacl_sign(std::uint8_t* signature, const char* message, int size,
                       const std::uint8_t* secretKey);
int homeward_nacl_verify(const std::uint8_t* signature, const char* message, int size,
                         const std::uint8_t* publicKey);
int homeward_nacl_box_pair(std::uint8_t* publicKey, std::uint8_t* secretKey);
int homeward_nacl_box(std::uint8_t* box, const char* plain, int size, const std::uint8_t* nonce,
                      const std::uint8_t* publicKey, const std::uint8_t* secretKey);
int homeward_nacl_box_open(std::uint8_t* plain, const char* box, int size,
                           const std::uint8_t* nonce, const std::uint8_t* publicKey,
                           const std::uint8_t* secretKey);
char* homeward_base64_encode(const char* bytes, int size);
// The size of the bytes written to `*bytes` (malloc'd), or -1 for text that is not base64.
int homeward_base64_decode(const char* text, int size, char** bytes);
}

namespace homeward::net::primitives {

namespace {

int Size(std::size_t size) {
  return static_cast<int>(size);
}

// A failure here is the page's library gone wrong, not bad input: nothing can go on safely.
void Check(int done) {
  if (done == 0) std::abort();
}

}  // namespace

void RandomBytes(std::uint8_t* bytes, std::size_t size) {
  Check(homeward_nacl_random(bytes, Size(size)));
}

void Wipe(void* bytes, std::size_t size) {
  volatile auto* byte = static_cast<volatile std::uint8_t*>(bytes);
  for (std::size_t i = 0; i < size; ++i) byte[i] = 0;
}

void SignKeyPair(const std::uint8_t* seed, std::uint8_t* publicKey, std::uint8_t* secretKey) {
  Check(homeward_nacl_sign_pair(seed, publicKey, secretKey));
}

void Sign(std::uint8_t* signature, std::string_view message, const std::uint8_t* secretKey) {
  Check(homeward_nacl_sign(signature, message.data(), Size(message.size()), secretKey));
}

bool SignatureHolds(const std::uint8_t* signature, std::string_view message,
                    const std::uint8_t* publicKey) {
  return homeward_nacl_verify(signature, message.data(), Size(message.size()), publicKey) != 0;
}

void BoxKeyPair(std::uint8_t* publicKey, std::uint8_t* secretKey) {
  Check(homeward_nacl_box_pair(publicKey, secretKey));
}

bool Box(std::uint8_t* box, std::string_view plain, const std::uint8_t* nonce,
         const std::uint8_t* publicKey, const std::uint8_t* secretKey) {
  return homeward_nacl_box(box, plain.data(), Size(plain.size()), nonce, publicKey, secretKey) != 0;
}

bool BoxOpen(std::uint8_t* plain, std::string_view box, const std::uint8_t* nonce,
             const std::uint8_t* publicKey, const std::uint8_t* secretKey) {
  return homeward_nacl_box_open(plain, box.data(), Size(box.size()), nonce, publicKey, secretKey) !=
         0;
}

std::string Base64Encode(std::string_view bytes) {
  std::unique_ptr<char, decltype(&std::free)> text(
      homeward_base64_encode(bytes.data(), Size(bytes.size())), &std::free);
  return text ? std::string(text.get()) : std::string();
}

std::optional<std::string> Base64Decode(std::string_view text) {
  char* bytes = nullptr;
  const int size = homeward_base64_decode(text.data(), Size(text.size()), &bytes);
  std::unique_ptr<char, decltype(&std::free)> owned(bytes, &std::free);
  if (size < 0) return std::nullopt;
  return std::string(owned.get(), static_cast<std::size_t>(size));
}

}  // namespace homeward::net::primitives
