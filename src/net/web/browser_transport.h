#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "net/pending_replies.h"
#include "net/transport.h"
#include "net/transport_options.h"

namespace homeward::net {

// The Transport of the browser build, over the NATS JavaScript client (nats.ws, bundled into
// the page's online.js, which the page loads the first time a transport is made) and the
// server's WebSocket listener. The client lives in the page (tools/web/online_library.js) and
// reconnects by itself; what it brings waits there until Poll() takes it on the game's own
// turn, and `wake` says that something waits. Owned by the game's online session; the page's
// connection goes with it.
class BrowserTransport final : public Transport {
 public:
  explicit BrowserTransport(TransportOptions options);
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
  static void Woken(void* self);

  TransportOptions options_;
  int connection_ = 0;  // the page's handle
  std::map<SubscriptionId, RequestHandler> subscriptions_;
  SubscriptionId nextSubscription_ = 1;
  PendingReplies pending_;
};

}  // namespace homeward::net
