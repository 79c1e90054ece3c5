#include "net/keys/connection_login.h"

#include "net/keys/creds.h"
#include "net/subject.h"

namespace homeward::net {

std::optional<ConnectionLogin> LoginOf(const ConnectionSpec& spec) {
  ConnectionLogin login;
  if (!spec.creds.empty()) {
    const std::optional<Creds> creds = ParseCreds(spec.creds);
    if (!creds) return std::nullopt;
    login = {creds->jwt, creds->seed, std::string(kLobbyInboxPrefix)};
  } else {
    login = {spec.jwt, spec.seed, spec.inboxPrefix};
  }
  if (spec.servers.empty() || login.jwt.empty() || login.seed.empty()) return std::nullopt;
  return login;
}

}  // namespace homeward::net
