#include "net/web/browser_connector.h"

#include "net/keys/creds.h"
#include "net/subject.h"
#include "net/web/browser_transport.h"

namespace homeward::net {

BrowserConnector::BrowserConnector(std::string clientName, std::function<void()> wake,
                                   std::function<void(const std::string&)> onError)
    : clientName_(std::move(clientName)), wake_(std::move(wake)), onError_(std::move(onError)) {}

std::unique_ptr<Transport> BrowserConnector::Connect(const ConnectionSpec& spec) {
  BrowserTransportOptions options;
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
  return std::make_unique<BrowserTransport>(std::move(options));
}

}  // namespace homeward::net
