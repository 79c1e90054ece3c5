#pragma once

#include <string>

#include "net/keys/nkey.h"
#include "net/referee.h"

namespace homeward::net {

// The referee's issuer: a user JWT for the device's key with its room's rights and an expiry,
// signed with the account's signing key, in a reply sealed to the device. Owned by the
// referee's main; it holds the signing seed, which it never logs.
class AccountIssuer final : public CredentialIssuer {
 public:
  AccountIssuer(NKey signingKey, std::string accountKey);

  [[nodiscard]] std::optional<LobbyWireReply> Grant(const DeviceGrant& grant) override;

 private:
  NKey signingKey_;
  std::string accountKey_;
};

}  // namespace homeward::net
