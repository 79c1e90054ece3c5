#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/keys/nkey.h"

namespace homeward::net {

// The signed JSON tokens the server's operator mode reads (version 2 claims): one for the
// operator, one per account and one per user, each signed by the key above it. The referee
// signs a user's with the account's signing key when a device hosts or joins.

struct UserPermissions {
  std::vector<std::string> publish;
  std::vector<std::string> subscribe;
};

[[nodiscard]] std::string OperatorJwt(const NKey& operatorKey, std::string_view name,
                                      std::int64_t issuedAt);
// An account with every limit lifted (JetStream included) and its signing keys.
[[nodiscard]] std::string AccountJwt(const NKey& operatorKey, std::string_view accountKey,
                                     std::string_view name,
                                     const std::vector<std::string>& signingKeys, bool jetStream,
                                     std::int64_t issuedAt);
// A user of `accountKey`, signed by `signer` (the account's key or one of its signing keys),
// allowed only what `permissions` lists; `expires` 0 for never (unix seconds otherwise).
[[nodiscard]] std::string UserJwt(const NKey& signer, std::string_view accountKey,
                                  std::string_view userKey, std::string_view name,
                                  const UserPermissions& permissions, std::int64_t issuedAt,
                                  std::int64_t expires);

// A token taken apart: its claims as JSON text, once its signature by its issuer holds.
struct DecodedJwt {
  std::string issuer;
  std::string subject;
  std::string claims;
};
[[nodiscard]] std::optional<DecodedJwt> DecodeJwt(std::string_view jwt);

[[nodiscard]] std::string Base64UrlEncode(std::string_view bytes);
[[nodiscard]] std::optional<std::string> Base64UrlDecode(std::string_view text);

}  // namespace homeward::net
