#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace homeward::net {

// A device's own nkey: the public key the referee binds its credentials to, and the seed that
// signs the server's challenge. The seed is a secret of the player's own store: never logged,
// shown or dumped.
struct DeviceKey {
  std::string publicKey;
  std::string seed;
};

// The keys a device makes for itself to host or join a room, behind one small interface: the
// desktop makes them with libsodium (net/keys), the browser with nkeys.js and tweetnacl. Owned
// by whoever builds the room client, and used by it alone.
class DeviceKeys {
 public:
  DeviceKeys() = default;
  DeviceKeys(const DeviceKeys&) = delete;
  DeviceKeys& operator=(const DeviceKeys&) = delete;
  virtual ~DeviceKeys() = default;

  // A fresh user key pair; nothing when the system's random source fails.
  [[nodiscard]] virtual std::optional<DeviceKey> MakeDeviceKey() = 0;
  // The public key of a stored seed; nothing when the text is not a user's seed.
  [[nodiscard]] virtual std::optional<std::string> PublicKeyOf(std::string_view seed) = 0;
  // A fresh key pair for one lobby reply: its public half in base64, to send with the request.
  // A later call replaces it.
  [[nodiscard]] virtual std::string BeginSealedReply() = 0;
  // Opens the reply sealed to that key; nothing when it was not sealed to it or was changed on
  // the way.
  [[nodiscard]] virtual std::optional<std::string> OpenSealedReply(std::string_view sealed,
                                                                   std::string_view from) = 0;
};

}  // namespace homeward::net
