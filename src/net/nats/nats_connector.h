#pragma once

#include <functional>
#include <memory>
#include <string>

#include "net/connector.h"

namespace homeward::net {

// The desktop's connections for the room client: a NatsTransport for each, with the lobby's
// creds read from their text and a room's JWT and seed as given, each calling `wake` from the
// client library's threads when something arrives so that the game's loop stops waiting.
// Owned by the game's host beside the room client.
class NatsConnector final : public Connector {
 public:
  NatsConnector(std::string clientName, std::function<void()> wake,
                std::function<void(const std::string&)> onError);

  [[nodiscard]] std::unique_ptr<Transport> Connect(const ConnectionSpec& spec) override;

 private:
  std::string clientName_;
  std::function<void()> wake_;
  std::function<void(const std::string&)> onError_;
};

}  // namespace homeward::net
