#pragma once

#include <memory>

#include "net/keys/connection_login.h"

namespace homeward::net {

// The desktop's connections for the room client: a NatsTransport for each, which calls `wake`
// from libnats's threads. Owned by the game's host beside the room client.
class NatsConnector final : public LoginConnector {
 public:
  using LoginConnector::LoginConnector;

 private:
  [[nodiscard]] std::unique_ptr<Transport> Make(TransportOptions options) override;
};

}  // namespace homeward::net
