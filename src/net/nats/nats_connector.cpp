#include "net/nats/nats_connector.h"

#include "net/keys/creds.h"
#include "net/nats/nats_transport.h"
#include "net/subject.h"

namespace homeward::net {

NatsConnector::NatsConnector(std::string clientName, std::function<void()> wake,
                             std::function<void(const std::string&)> onError)
    : clientName_(std::move(clientName)), wake_(std::move(wake)), onError_(std::move(onError)) {}

std::unique_ptr<Transport> NatsConnector::Connect(const ConnectionSpec& spec) {
  NatsOptions options;
  options.servers = spec.servers;
  options.name = clientName_;
  options.wake = wake_;
  options.onError = onError_;
  if (!spec.creds.empty()) {
    const std::optional<Creds> creds = ParseCreds(spec.creds);
    if (!creds) return nullptr;
    options.jwt = creds->jwt;
    options.seed = creds->seed;
    options.inboxPrefix = std::string(kLobbyInboxPrefix);
  } else {
    options.jwt = spec.jwt;
    options.seed = spec.seed;
    options.inboxPrefix = spec.inboxPrefix;
  }
  if (options.servers.empty() || options.jwt.empty() || options.seed.empty()) return nullptr;
  return std::make_unique<NatsTransport>(std::move(options));
}

}  // namespace homeward::net
