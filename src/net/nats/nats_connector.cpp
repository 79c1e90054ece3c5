#include "net/nats/nats_connector.h"

#include "net/keys/connection_login.h"
#include "net/nats/nats_transport.h"

namespace homeward::net {

NatsConnector::NatsConnector(std::string clientName, std::function<void()> wake,
                             std::function<void(const std::string&)> onError)
    : clientName_(std::move(clientName)), wake_(std::move(wake)), onError_(std::move(onError)) {}

std::unique_ptr<Transport> NatsConnector::Connect(const ConnectionSpec& spec) {
  std::optional<ConnectionLogin> login = LoginOf(spec);
  if (!login) return nullptr;
  NatsOptions options;
  options.servers = spec.servers;
  options.name = clientName_;
  options.wake = wake_;
  options.onError = onError_;
  options.jwt = std::move(login->jwt);
  options.seed = std::move(login->seed);
  options.inboxPrefix = std::move(login->inboxPrefix);
  return std::make_unique<NatsTransport>(std::move(options));
}

}  // namespace homeward::net
