#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/transport.h"

namespace homeward::net {

// What a connection may publish and subscribe: subject patterns, or anything when unset, as a
// user's permissions on the server.
struct MemoryPermissions {
  std::optional<std::vector<std::string>> publish;
  std::optional<std::vector<std::string>> subscribe;
};

class MemoryTransport;

// A message broker in memory with the server's subject matching, queue groups, request inboxes
// and per-connection permissions, so that the room's logic and both of its sides are tested
// without a server. Owned by the test; the connections it makes must not outlive it. Time for
// request timeouts comes from the clock it is given, in seconds.
class MemoryBroker {
 public:
  explicit MemoryBroker(std::function<double()> clock);
  MemoryBroker(const MemoryBroker&) = delete;
  MemoryBroker& operator=(const MemoryBroker&) = delete;
  ~MemoryBroker();

  [[nodiscard]] std::unique_ptr<MemoryTransport> Connect(MemoryPermissions permissions = {},
                                                         std::string inboxPrefix = "_INBOX");
  // Messages routed so far, every delivery counted once.
  [[nodiscard]] std::size_t Deliveries() const { return deliveries_; }

 private:
  friend class MemoryTransport;
  // Hands the message to every matching subscription (one per queue group); returns whether
  // any took it.
  bool Route(const std::string& subject, const std::string& payload, const std::string& reply);
  void Forget(MemoryTransport* connection);

  std::function<double()> clock_;
  std::vector<MemoryTransport*> connections_;
  std::map<std::string, std::size_t> queueTurns_;
  std::size_t deliveries_ = 0;
  int nextConnection_ = 0;
};

// One connection to a MemoryBroker. A test can cut it, as a lost network does: while cut,
// nothing it publishes leaves, nothing reaches it, and its open requests fail.
class MemoryTransport final : public Transport {
 public:
  ~MemoryTransport() override;

  void Publish(std::string_view subject, std::string_view payload) override;
  void Request(std::string_view subject, std::string_view payload, double timeoutSeconds,
               ReplyHandler done) override;
  SubscriptionId Subscribe(std::string_view subject, Handler handler) override;
  SubscriptionId Serve(std::string_view subject, std::string_view queue,
                       RequestHandler handler) override;
  void Unsubscribe(SubscriptionId id) override;
  void Poll() override;
  [[nodiscard]] ConnectionState State() const override { return state_; }

  // Publishes with a reply subject, as a request does, for tests that play a client by hand.
  void PublishWithReply(std::string_view subject, std::string_view payload, std::string_view reply);
  void Cut();
  void Restore();
  void Close();
  // The permission violations the broker reported since the last call, oldest first.
  [[nodiscard]] std::vector<std::string> TakeRefusals();

 private:
  friend class MemoryBroker;
  struct Subscription {
    std::string pattern;
    std::string queue;
    RequestHandler handler;
    bool refused = false;
  };
  struct Delivery {
    SubscriptionId subscription = 0;
    std::string subject;
    std::string payload;
    std::string reply;
  };
  struct Pending {
    std::string replySubject;
    double deadline = 0;
    ReplyHandler done;
    std::optional<TransportError> failure;
  };

  MemoryTransport(MemoryBroker& broker, MemoryPermissions permissions, std::string inboxPrefix,
                  int number);
  [[nodiscard]] bool MayPublish(std::string_view subject) const;
  [[nodiscard]] bool MaySubscribe(std::string_view subject) const;
  SubscriptionId Add(std::string_view subject, std::string_view queue, RequestHandler handler);

  MemoryBroker* broker_;
  MemoryPermissions permissions_;
  std::string inboxPrefix_;
  std::string inbox_;
  ConnectionState state_ = ConnectionState::Connected;
  std::map<SubscriptionId, Subscription> subscriptions_;
  std::deque<Delivery> arrived_;
  std::map<std::uint64_t, Pending> pending_;
  std::vector<std::string> refusals_;
  SubscriptionId nextSubscription_ = 1;
  std::uint64_t nextRequest_ = 1;
  SubscriptionId inboxSubscription_ = 0;
};

}  // namespace homeward::net
