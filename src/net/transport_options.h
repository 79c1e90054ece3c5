#pragma once

#include <functional>
#include <string>
#include <vector>

namespace homeward::net {

// What a NATS transport connects with, on every platform.
struct TransportOptions {
  // The servers to go round, and on to those the cluster announces: nats:// URLs for libnats,
  // the WebSocket listeners' ws:// or wss:// URLs in a browser.
  std::vector<std::string> servers;
  // A user JWT and its nkey seed; both empty for a connection without credentials. The seed only
  // signs the server's challenge, in memory: it is never written anywhere or logged.
  std::string jwt;
  std::string seed;
  // Replies come under this prefix ("_INBOX" when empty), which room credentials narrow.
  std::string inboxPrefix;
  std::string name;
  // Called whenever something arrived for Poll(): from libnats's threads, or from the page's
  // event loop between frames.
  std::function<void()> wake;
  // Errors the server reports on the connection (a permission violation, an expired
  // credential), handed over in Poll().
  std::function<void(const std::string&)> onError;
  double reconnectWaitSeconds = 0.25;
  double connectTimeoutSeconds = 2.0;
};

}  // namespace homeward::net
