#pragma once

#include <functional>
#include <memory>
#include <string>

#include "net/connector.h"

namespace homeward::net {

// The browser's connections for the room client: a BrowserTransport for each, over the page's
// NATS client and the servers' WebSocket listeners, with the lobby's creds read from their text
// and a room's JWT and seed as given. `wake` is called from the page's event loop when something
// arrived, so that a page whose loop sleeps draws the next frame. Owned by the page's game
// beside the room client.
class BrowserConnector final : public Connector {
 public:
  BrowserConnector(std::string clientName, std::function<void()> wake,
                   std::function<void(const std::string&)> onError);

  [[nodiscard]] std::unique_ptr<Transport> Connect(const ConnectionSpec& spec) override;

 private:
  std::string clientName_;
  std::function<void()> wake_;
  std::function<void(const std::string&)> onError_;
};

}  // namespace homeward::net
