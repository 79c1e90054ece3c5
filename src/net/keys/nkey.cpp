/*
 * Turns ed25519 keys into the checksummed base32 text of NATS keys and back, and signs and
 * verifies with them. Encoded appends the CRC and calls Base32Encode; Checked undoes both, for
 * seeds and public keys alike. An NKey derives its secret key and public text once, in the
 * constructor, so Generate and FromSeed differ in where the 32 seed bytes come from. The signing
 * itself is left to the primitives.
 */
#include "net/keys/nkey.h"

#include <algorithm>

#include "net/keys/primitives.h"

namespace homeward::net {

namespace {

constexpr char kBase32[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
constexpr std::uint8_t kSeedPrefix = 18 << 3;

// The shift puts a letter's base32 index into the top five bits of the first byte, which become
// the first character: 14 gives 'O', 0 gives 'A' and 20 gives 'U'. In the same way 18 in
// kSeedPrefix gives 'S'.
std::uint8_t PrefixOf(NKey::Kind kind) {
  switch (kind) {
    case NKey::Kind::Operator:
      return 14 << 3;
    case NKey::Kind::Account:
      return 0;
    case NKey::Kind::User:
      break;
  }
  return 20 << 3;
}

std::optional<NKey::Kind> KindOf(std::uint8_t prefix) {
  for (NKey::Kind kind : {NKey::Kind::Operator, NKey::Kind::Account, NKey::Kind::User}) {
    if (PrefixOf(kind) == prefix) return kind;
  }
  return std::nullopt;
}

std::string Encoded(std::vector<std::uint8_t> raw) {
  const std::uint16_t crc = Crc16(raw.data(), raw.size());
  // The checksum goes low byte first, so 0x1021 is stored as 0x21, 0x10; Checked reads it back in
  // that order.
  raw.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  raw.push_back(static_cast<std::uint8_t>(crc >> 8));
  std::string text = Base32Encode(raw.data(), raw.size());
  // The bytes may be a seed, so this function's copy is wiped once the text is made.
  primitives::Wipe(raw.data(), raw.size());
  return text;
}

// The bytes of an encoded key without its checksum, when the checksum holds.
std::optional<std::vector<std::uint8_t>> Checked(std::string_view text) {
  std::optional<std::vector<std::uint8_t>> raw = Base32Decode(text);
  // At least one byte must stand before the two of the checksum; this also keeps the subtraction
  // below from wrapping.
  if (!raw || raw->size() < 3) return std::nullopt;
  const std::size_t size = raw->size() - 2;
  const std::uint16_t crc = static_cast<std::uint16_t>((*raw)[size] | (*raw)[size + 1] << 8);
  if (crc != Crc16(raw->data(), size)) return std::nullopt;
  raw->resize(size);
  return raw;
}

}  // namespace

std::string Base32Encode(const std::uint8_t* bytes, std::size_t size) {
  std::string text;
  unsigned buffer = 0;
  int bits = 0;
  for (std::size_t i = 0; i < size; ++i) {
    buffer = buffer << 8 | bytes[i];
    bits += 8;
    while (bits >= 5) {
      text += kBase32[(buffer >> (bits - 5)) & 31];
      bits -= 5;
    }
  }
  // Bits left over are filled up with zeros on the right. The single byte 0x70 gives 'O' from its
  // top five bits and 'A' from the other three. Nothing is left over for 35 bytes, which make
  // exactly 56 characters.
  if (bits > 0) text += kBase32[(buffer << (5 - bits)) & 31];
  return text;
}

std::optional<std::vector<std::uint8_t>> Base32Decode(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    if (c >= '2' && c <= '7') value = c - '2' + 26;
    if (value < 0) return std::nullopt;
    // At most 7 bits wait from earlier characters and 5 are added, so 12 bits hold all that is
    // still needed, and the mask drops those already written out.
    buffer = (buffer << 5 | static_cast<unsigned>(value)) & 0xFFF;
    bits += 5;
    if (bits >= 8) {
      bytes.push_back(static_cast<std::uint8_t>(buffer >> (bits - 8)));
      bits -= 8;
    }
  }
  return bytes;
}

std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t size) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // The shift binds tighter than the xor, so the byte enters at the high end. For the single
    // byte 0x01, crc starts as 0x0100, reaches 0x8000 after seven shifts, and the eighth pushes
    // the top bit out and leaves 0x1021.
    crc = static_cast<std::uint16_t>(crc ^ bytes[i] << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<std::uint16_t>(crc & 0x8000 ? crc << 1 ^ 0x1021 : crc << 1);
    }
  }
  return crc;
}

// The seed must point at 32 readable bytes, which are copied, so the caller can wipe its own
// afterwards.
NKey::NKey(Kind kind, const std::uint8_t* seed) : kind_(kind) {
  std::copy(seed, seed + seed_.size(), seed_.begin());
  std::array<std::uint8_t, 32> publicBytes{};
  primitives::SignKeyPair(seed_.data(), publicBytes.data(), secret_.data());
  std::vector<std::uint8_t> raw{PrefixOf(kind)};
  raw.insert(raw.end(), publicBytes.begin(), publicBytes.end());
  publicKey_ = Encoded(std::move(raw));
}

NKey::NKey(NKey&& other) noexcept
    : kind_(other.kind_),
      seed_(other.seed_),
      secret_(other.secret_),
      publicKey_(std::move(other.publicKey_)) {
  // Moving an array copies it, so without these wipes the secret would stay behind in the source.
  // A moved-from key can no longer sign.
  primitives::Wipe(other.seed_.data(), other.seed_.size());
  primitives::Wipe(other.secret_.data(), other.secret_.size());
}

NKey& NKey::operator=(NKey&& other) noexcept {
  if (this == &other) return *this;
  kind_ = other.kind_;
  seed_ = other.seed_;
  secret_ = other.secret_;
  publicKey_ = std::move(other.publicKey_);
  primitives::Wipe(other.seed_.data(), other.seed_.size());
  primitives::Wipe(other.secret_.data(), other.secret_.size());
  return *this;
}

NKey::~NKey() {
  primitives::Wipe(seed_.data(), seed_.size());
  primitives::Wipe(secret_.data(), secret_.size());
}

NKey NKey::Generate(Kind kind) {
  std::array<std::uint8_t, 32> seed{};
  primitives::RandomBytes(seed.data(), seed.size());
  NKey key(kind, seed.data());
  primitives::Wipe(seed.data(), seed.size());
  return key;
}

std::optional<NKey> NKey::FromSeed(std::string_view seed) {
  std::optional<std::vector<std::uint8_t>> raw = Checked(seed);
  // Without the checksum a seed is 34 bytes: two that hold the prefixes, then the 32 of the seed
  // itself.
  if (!raw || raw->size() != 34 || ((*raw)[0] & 0xF8) != kSeedPrefix) return std::nullopt;
  // The kind's eight bits straddle the two bytes, after the five of 'S'. For an operator, 112 is
  // stored by Seed as 147 and 128; here 147 gives 3 << 5 = 96 and 128 gives 16, together 112
  // again.
  const auto prefix = static_cast<std::uint8_t>(((*raw)[0] & 7) << 5 | ((*raw)[1] & 0xF8) >> 3);
  const std::optional<Kind> kind = KindOf(prefix);
  if (!kind) {
    primitives::Wipe(raw->data(), raw->size());
    return std::nullopt;
  }
  NKey key(*kind, raw->data() + 2);
  primitives::Wipe(raw->data(), raw->size());
  return key;
}

std::string NKey::Seed() const {
  const std::uint8_t prefix = PrefixOf(kind_);
  std::vector<std::uint8_t> raw{static_cast<std::uint8_t>(kSeedPrefix | prefix >> 5),
                                static_cast<std::uint8_t>((prefix & 31) << 3)};
  raw.insert(raw.end(), seed_.begin(), seed_.end());
  return Encoded(std::move(raw));
}

std::array<std::uint8_t, 64> NKey::Sign(std::string_view message) const {
  std::array<std::uint8_t, 64> signature{};
  primitives::Sign(signature.data(), message, secret_.data());
  return signature;
}

std::optional<std::array<std::uint8_t, 32>> PublicKeyBytes(std::string_view key, NKey::Kind kind) {
  // One prefix byte, 32 key bytes and two of checksum are 35 bytes, or 280 bits, hence 56
  // characters of five bits.
  if (key.size() != 56) return std::nullopt;
  const std::optional<std::vector<std::uint8_t>> raw = Checked(key);
  if (!raw || raw->size() != 33 || (*raw)[0] != PrefixOf(kind)) return std::nullopt;
  std::array<std::uint8_t, 32> bytes{};
  std::copy(raw->begin() + 1, raw->end(), bytes.begin());
  return bytes;
}

bool IsPublicKey(std::string_view key, NKey::Kind kind) {
  return PublicKeyBytes(key, kind).has_value();
}

bool Verify(std::string_view publicKey, std::string_view message, const std::uint8_t* signature,
            std::size_t size) {
  // The caller does not say which kind the key is, so each is tried. The prefixes differ, so at
  // most one matches and its result is final. The size is compared first because SignatureHolds
  // gets a bare pointer and reads 64 bytes.
  for (NKey::Kind kind : {NKey::Kind::Operator, NKey::Kind::Account, NKey::Kind::User}) {
    const std::optional<std::array<std::uint8_t, 32>> bytes = PublicKeyBytes(publicKey, kind);
    if (!bytes) continue;
    return size == primitives::kSignatureBytes &&
           primitives::SignatureHolds(signature, message, bytes->data());
  }
  return false;
}

}  // namespace homeward::net
