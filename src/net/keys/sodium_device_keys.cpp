/*
 * Makes and checks a device's user keys, and opens sealed replies with the box key pair in reply_,
 * which BeginSealedReply must have made before OpenSealedReply can succeed.
 */
#include "net/keys/sodium_device_keys.h"

#include <stdexcept>

#include "net/keys/nkey.h"

namespace homeward::net {

SodiumDeviceKeys::~SodiumDeviceKeys() {
  if (reply_) reply_->Forget();
}

std::optional<DeviceKey> SodiumDeviceKeys::MakeDeviceKey() {
  try {
    const NKey key = NKey::Generate(NKey::Kind::User);
    return DeviceKey{key.PublicKey(), key.Seed()};
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

std::optional<std::string> SodiumDeviceKeys::PublicKeyOf(std::string_view seed) {
  const std::optional<NKey> key = NKey::FromSeed(seed);
  // A valid seed of another kind is turned down like an unreadable one.
  if (!key || key->KeyKind() != NKey::Kind::User) return std::nullopt;
  return key->PublicKey();
}

std::string SodiumDeviceKeys::BeginSealedReply() {
  // Wiped before it is replaced; from here on only the newest pair is tried.
  if (reply_) reply_->Forget();
  reply_ = BoxKeyPair::Generate();
  return reply_->PublicBase64();
}

std::optional<std::string> SodiumDeviceKeys::OpenSealedReply(std::string_view sealed,
                                                             std::string_view from) {
  if (!reply_) return std::nullopt;
  return Open(SealedText{std::string(sealed), std::string(from)}, *reply_);
}

}  // namespace homeward::net
