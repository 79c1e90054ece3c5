/*
 * Turns a device grant into a lobby reply: the device key is checked first, the room's rights go
 * into a signed user JWT, and the encoded grant is sealed to the grant's box key.
 */
#include "net/keys/account_issuer.h"

#include <sodium.h>

#include <ctime>

#include "net/keys/jwt.h"
#include "net/keys/sealed_box.h"
#include "net/room_access.h"

namespace homeward::net {

AccountIssuer::AccountIssuer(NKey signingKey, std::string accountKey)
    : signingKey_(std::move(signingKey)), accountKey_(std::move(accountKey)) {}

std::optional<LobbyWireReply> AccountIssuer::Grant(const DeviceGrant& grant) {
  if (!IsPublicKey(grant.deviceKey, NKey::Kind::User)) return std::nullopt;
  const SubjectRights rights = RoomRights(grant.code, grant.deviceId, grant.seats, grant.host);
  const std::int64_t now = static_cast<std::int64_t>(time(nullptr));
  LobbyGrant plain;
  plain.code = grant.code;
  plain.deviceId = grant.deviceId;
  plain.seats = grant.seats;
  plain.jwt = UserJwt(signingKey_, accountKey_, grant.deviceKey,
                      "room " + grant.code + " " + grant.deviceId,
                      {rights.publish, rights.subscribe}, now, grant.expiresAt);
  std::string text = Encode(plain);
  std::optional<SealedText> sealed = Seal(text, grant.boxKey);
  // The encoded text holds the JWT in clear, so this buffer is wiped before the seal's result is
  // looked at, on failure as well as on success.
  sodium_memzero(text.data(), text.size());
  if (!sealed) return std::nullopt;
  return LobbyWireReply{true, "", std::move(sealed->sealed), std::move(sealed->from)};
}

}  // namespace homeward::net
