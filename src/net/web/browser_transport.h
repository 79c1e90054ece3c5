#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "net/transport.h"

namespace homeward::net {

struct BrowserTransportOptions {
  // ws:// or wss:// URLs of the servers' WebSocket listeners; the client goes round them, and on
  // to the servers the cluster announces.
  std::vector<std::string> servers;
  // A user JWT and its nkey seed; both empty for a connection without credentials. The seed
  // goes to the page's client only to sign the server's challenge, and is never logged.
  std::string jwt;
  std::string seed;
  // Replies come under this prefix ("_INBOX" when empty), which room credentials narrow.
  std::string inboxPrefix;
  std::string name;
  // Called from the page's event loop, between frames, whenever something arrived for Poll().
  std::function<void()> wake;
  // Errors the server reports on the connection (a permission violation, an expired
  // credential), handed over in Poll().
  std::function<void(const std::string&)> onError;
  double reconnectWaitSeconds = 0.25;
  double connectTimeoutSeconds = 2.0;
};

// The Transport of the browser build, over the NATS JavaScript client (nats.ws, bundled into
// the page's online.js, which the page loads the first time a transport is made) and the
// server's WebSocket listener. The client lives in the page (tools/web/online_library.js) and
// reconnects by itself; what it brings waits there until Poll() takes it on the game's own
// turn, and `wake` says that something waits. Owned by the game's online session; the page's
// connection goes with it.
class BrowserTransport final : public Transport {
 public:
  explicit BrowserTransport(BrowserTransportOptions options);
  ~BrowserTransport() override;

  void Publish(std::string_view subject, std::string_view payload) override;
  void Request(std::string_view subject, std::string_view payload, double timeoutSeconds,
               ReplyHandler done) override;
  SubscriptionId Subscribe(std::string_view subject, Handler handler) override;
  SubscriptionId Serve(std::string_view subject, std::string_view queue,
                       RequestHandler handler) override;
  void Unsubscribe(SubscriptionId id) override;
  void Poll() override;
  [[nodiscard]] ConnectionState State() const override;

 private:
  using Clock = std::chrono::steady_clock;
  struct Pending {
    Clock::time_point deadline;
    ReplyHandler done;
  };

  static void Woken(void* self);
  void Finish(std::uint64_t request, std::optional<std::string> reply, TransportError error);

  BrowserTransportOptions options_;
  int connection_ = 0;  // the page's handle
  std::map<SubscriptionId, RequestHandler> subscriptions_;
  SubscriptionId nextSubscription_ = 1;
  std::map<std::uint64_t, Pending> pending_;
  std::uint64_t nextRequest_ = 1;
};

}  // namespace homeward::net
