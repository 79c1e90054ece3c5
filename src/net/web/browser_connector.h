#pragma once

#include <memory>

#include "net/keys/connection_login.h"

namespace homeward::net {

// The browser's connections for the room client: a BrowserTransport for each, over the page's
// NATS client and the servers' WebSocket listeners; `wake` is called from the page's event loop,
// so that a page whose loop sleeps draws the next frame. Owned by the page's game beside the
// room client.
class BrowserConnector final : public LoginConnector {
 public:
  using LoginConnector::LoginConnector;

 private:
  [[nodiscard]] std::unique_ptr<Transport> Make(TransportOptions options) override;
};

}  // namespace homeward::net
