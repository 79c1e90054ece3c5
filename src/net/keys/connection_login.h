#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/connector.h"
#include "net/transport_options.h"

namespace homeward::net {

// What a connection logs in with, as every platform's connector reads it from a target: the
// lobby's creds text, or a room's user JWT and the device's seed with the room's inbox prefix.
// The seed is a secret: never logged.
struct ConnectionLogin {
  std::string jwt;
  std::string seed;
  std::string inboxPrefix;
};

// Nothing when the target cannot be used at all: no server, creds that do not read, or no JWT or
// seed.
[[nodiscard]] std::optional<ConnectionLogin> LoginOf(const ConnectionTarget& target);

// The connectors of the room client on every platform: each connection logs in as LoginOf reads
// its target, under the client's name, calling `wake` when something arrives so that the game's
// loop stops waiting. A platform's connector says only which transport it makes. Owned by the
// game's host beside the room client.
class LoginConnector : public Connector {
 public:
  LoginConnector(std::string clientName, std::function<void()> wake,
                 std::function<void(const std::string&)> onError);

  [[nodiscard]] std::unique_ptr<Transport> Connect(const ConnectionTarget& target) final;

 private:
  [[nodiscard]] virtual std::unique_ptr<Transport> Make(TransportOptions options) = 0;

  // The name, the wake and the error handler every connection shares.
  TransportOptions shared_;
};

}  // namespace homeward::net
