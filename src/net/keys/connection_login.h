#pragma once

#include <optional>
#include <string>

#include "net/connector.h"

namespace homeward::net {

// What a connection logs in with, as every platform's connector reads it from a spec: the
// lobby's creds text, or a room's user JWT and the device's seed with the room's inbox prefix.
// The seed is a secret: never logged.
struct ConnectionLogin {
  std::string jwt;
  std::string seed;
  std::string inboxPrefix;
};

// Nothing when the spec cannot be used at all: no server, creds that do not read, or no JWT or
// seed.
[[nodiscard]] std::optional<ConnectionLogin> LoginOf(const ConnectionSpec& spec);

}  // namespace homeward::net
