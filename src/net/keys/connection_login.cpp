/*
 * Reads a target into one login and lays it over the options all connections share, leaving the
 * choice of transport to Make.
 */
#include "net/keys/connection_login.h"

#include <utility>

#include "net/keys/creds.h"
#include "net/subject.h"

namespace homeward::net {

std::optional<ConnectionLogin> LoginOf(const ConnectionTarget& target) {
  ConnectionLogin login;
  // Creds text wins: when present, the target's own jwt, seed and inbox prefix are ignored, and
  // text that does not parse fails without falling back to them.
  if (!target.creds.empty()) {
    const std::optional<Creds> creds = ParseCreds(target.creds);
    if (!creds) return std::nullopt;
    login = {creds->jwt, creds->seed, std::string(kLobbyInboxPrefix)};
  } else {
    login = {target.jwt, target.seed, target.inboxPrefix};
  }
  if (target.servers.empty() || login.jwt.empty() || login.seed.empty()) return std::nullopt;
  return login;
}

LoginConnector::LoginConnector(std::string clientName, std::function<void()> wake,
                               std::function<void(const std::string&)> onError) {
  shared_.name = std::move(clientName);
  shared_.wake = std::move(wake);
  shared_.onError = std::move(onError);
}

std::unique_ptr<Transport> LoginConnector::Connect(const ConnectionTarget& target) {
  std::optional<ConnectionLogin> login = LoginOf(target);
  if (!login) return nullptr;
  // Works on a copy, so one target's servers and login never stay in shared_ for the next
  // connection.
  TransportOptions options = shared_;
  options.servers = target.servers;
  options.jwt = std::move(login->jwt);
  options.seed = std::move(login->seed);
  options.inboxPrefix = std::move(login->inboxPrefix);
  return Make(std::move(options));
}

}  // namespace homeward::net
