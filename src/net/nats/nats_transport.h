#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/pending_replies.h"
#include "net/transport.h"
#include "net/transport_options.h"

struct __natsConnection;
struct __natsSubscription;

namespace homeward::net {

// The Transport over Debian's libnats: connects in the background and reconnects by itself,
// going round the servers it knows, for as long as it lives. libnats calls back on its own
// threads; this class queues what they bring under a mutex and hands it over in Poll() on the
// caller's thread, calling `wake` so that an event loop can stop waiting. Owned by the game's
// online session or the referee's main.
class NatsTransport final : public Transport {
 public:
  explicit NatsTransport(TransportOptions options);
  ~NatsTransport() override;

  void Publish(std::string_view subject, std::string_view payload) override;
  void Request(std::string_view subject, std::string_view payload, double timeoutSeconds,
               ReplyHandler done) override;
  SubscriptionId Subscribe(std::string_view subject, Handler handler) override;
  SubscriptionId Serve(std::string_view subject, std::string_view queue,
                       RequestHandler handler) override;
  void Unsubscribe(SubscriptionId id) override;
  void Poll() override;
  [[nodiscard]] ConnectionState State() const override;

  // Waits until the connection is up, or the time runs out; for tools and tests.
  bool WaitConnected(double seconds);
  // Sends what is buffered and waits for the server to have it.
  bool Flush(double seconds);
  // The library's connection, for the JetStream helpers; null when it could not be made.
  [[nodiscard]] __natsConnection* Connection() const { return connection_; }

  // What the libnats threads share with the caller's thread; public for the callbacks only.
  struct Shared;

 private:
  using Clock = std::chrono::steady_clock;
  struct Subscription {
    std::string subject;
    std::string queue;
    RequestHandler handler;
    __natsSubscription* handle = nullptr;  // on the current connection
  };

  // Makes a connection (which libnats then keeps up by itself) and subscribes everything on
  // it; Drop closes it.
  void Open();
  void Drop();
  void KeepOpen();
  SubscriptionId Add(std::string_view subject, std::string_view queue, RequestHandler handler);
  void Attach(SubscriptionId id, Subscription& subscription);
  void EnsureInbox();
  void Fail(std::uint64_t request, TransportError error);

  TransportOptions options_;
  std::shared_ptr<Shared> shared_;
  __natsConnection* connection_ = nullptr;
  std::map<SubscriptionId, Subscription> subscriptions_;
  SubscriptionId nextSubscription_ = 1;
  std::string inbox_;
  SubscriptionId inboxSubscription_ = 0;
  PendingReplies pending_;
  std::string lastConnectError_;
  bool everConnected_ = false;
  Clock::time_point nextOpen_{};
};

}  // namespace homeward::net
