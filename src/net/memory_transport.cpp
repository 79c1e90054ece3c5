/*
 * Routes messages between connections in one process, with no threads of its own. Publishing or
 * requesting makes the broker put a copy in the queue of each chosen receiver; handlers run only
 * when that receiver calls Poll. Poll first hands out what has arrived and then fails the requests
 * that are refused, cut off or too late. The broker and its connections hold bare pointers to each
 * other, and whichever is destroyed first clears the other's pointer. Refused publishes and
 * subscriptions are noted as text for TakeRefusals.
 */
#include "net/memory_transport.h"

#include <algorithm>

#include "net/subject.h"

namespace homeward::net {

namespace {

// Whether every subject `wanted` can match also falls under `allowed`: the server's test of a
// subscription against the subscribe permissions.
bool Covers(std::string_view allowed, std::string_view wanted) {
  if (!SubjectMatches(allowed, wanted)) return false;
  // A wanted `>` is only covered by an allowed `>` in the same place.
  const std::size_t wide = wanted.rfind('>');
  if (wide == std::string_view::npos) return true;
  // The dots before `>` give its token position. For a wanted "room.a.>" that is 2, so the allowed
  // pattern's third token is compared: "room.*.>" passes, "room.*.*" does not.
  const std::size_t dots = static_cast<std::size_t>(
      std::count(wanted.begin(), wanted.begin() + static_cast<std::ptrdiff_t>(wide), '.'));
  std::size_t token = 0;
  for (std::size_t i = 0; i < allowed.size(); ++i) {
    if (token == dots) return allowed.substr(i) == ">";
    if (allowed[i] == '.') ++token;
  }
  return false;
}

bool AnyMatches(const std::vector<std::string>& patterns, std::string_view subject, bool cover) {
  return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
    return cover ? Covers(pattern, subject) : SubjectMatches(pattern, subject);
  });
}

}  // namespace

MemoryBroker::MemoryBroker(std::function<double()> clock) : clock_(std::move(clock)) {}

MemoryBroker::~MemoryBroker() {
  // A connection destroyed after this sees a null broker_ and skips Forget.
  for (MemoryTransport* connection : connections_) connection->broker_ = nullptr;
}

std::unique_ptr<MemoryTransport> MemoryBroker::Connect(MemoryPermissions permissions,
                                                       std::string inboxPrefix) {
  // The constructor is private, so std::make_unique cannot reach it. The caller owns the
  // connection; the broker's bare pointer is removed by the connection's destructor.
  std::unique_ptr<MemoryTransport> connection(new MemoryTransport(
      *this, std::move(permissions), std::move(inboxPrefix), nextConnection_++));
  connections_.push_back(connection.get());
  return connection;
}

void MemoryBroker::Forget(MemoryTransport* connection) {
  connections_.erase(std::remove(connections_.begin(), connections_.end(), connection),
                     connections_.end());
}

bool MemoryBroker::Route(const std::string& subject, const std::string& payload,
                         const std::string& reply) {
  bool taken = false;
  std::map<std::string, std::vector<std::pair<MemoryTransport*, SubscriptionId>>> groups;
  for (MemoryTransport* connection : connections_) {
    if (connection->state_ != ConnectionState::Connected) continue;
    for (const auto& [id, subscription] : connection->subscriptions_) {
      if (subscription.refused || !SubjectMatches(subscription.pattern, subject)) continue;
      if (!subscription.queue.empty()) {
        // Queue members are only collected here, because the one receiver can be picked only once
        // all connections have been searched.
        groups[subscription.queue].emplace_back(connection, id);
        continue;
      }
      connection->arrived_.push_back({id, subject, payload, reply});
      ++deliveries_;
      taken = true;
    }
  }
  for (auto& [queue, members] : groups) {
    // The turn count outlives the message, so members take turns: with three of them, counts 0, 1,
    // 2, 3 pick members 0, 1, 2, 0.
    const std::size_t turn = queueTurns_[queue]++ % members.size();
    members[turn].first->arrived_.push_back({members[turn].second, subject, payload, reply});
    ++deliveries_;
    taken = true;
  }
  return taken;
}

MemoryTransport::MemoryTransport(MemoryBroker& broker, MemoryPermissions permissions,
                                 std::string inboxPrefix, int number)
    : broker_(&broker),
      permissions_(std::move(permissions)),
      inboxPrefix_(std::move(inboxPrefix)),
      inbox_(inboxPrefix_ + ".m" + std::to_string(number)) {}

MemoryTransport::~MemoryTransport() {
  if (broker_ != nullptr) broker_->Forget(this);
}

bool MemoryTransport::MayPublish(std::string_view subject) const {
  // An unset list allows everything, while a list that is set but empty allows nothing.
  return !permissions_.publish || AnyMatches(*permissions_.publish, subject, false);
}

bool MemoryTransport::MaySubscribe(std::string_view subject) const {
  return !permissions_.subscribe || AnyMatches(*permissions_.subscribe, subject, true);
}

void MemoryTransport::Publish(std::string_view subject, std::string_view payload) {
  PublishWithReply(subject, payload, {});
}

void MemoryTransport::PublishWithReply(std::string_view subject, std::string_view payload,
                                       std::string_view reply) {
  // Dropped silently, with no refusal noted, when there is no connection.
  if (state_ != ConnectionState::Connected || broker_ == nullptr) return;
  if (!IsPublishSubject(subject)) return;
  if (!MayPublish(subject)) {
    refusals_.push_back("Permissions Violation for Publish to \"" + std::string(subject) + "\"");
    return;
  }
  broker_->Route(std::string(subject), std::string(payload), std::string(reply));
}

void MemoryTransport::Request(std::string_view subject, std::string_view payload,
                              double timeoutSeconds, ReplyHandler done) {
  const std::uint64_t number = nextRequest_++;
  Pending pending;
  // The first request on the broker's first connection, with the default prefix, gets
  // "_INBOX.m0.1".
  pending.replySubject = inbox_ + "." + std::to_string(number);
  pending.deadline = broker_ != nullptr ? broker_->clock_() + timeoutSeconds : 0;
  pending.done = std::move(done);
  if (state_ != ConnectionState::Connected || broker_ == nullptr) {
    pending.failure = TransportError::NotConnected;
  } else {
    // One wildcard subscription, made by the first request that finds a connection, receives the
    // answers to all later ones; the reply subject tells them apart.
    if (inboxSubscription_ == 0) {
      inboxSubscription_ =
          Add(inbox_ + ".*", {},
              [this](std::string_view replySubject, std::string_view answer, std::string_view) {
                for (auto it = pending_.begin(); it != pending_.end(); ++it) {
                  if (it->second.replySubject != replySubject || it->second.failure) continue;
                  // The entry leaves the map before the handler runs, so the handler may start
                  // another request. The iterator is dead after the erase, hence the immediate
                  // return.
                  ReplyHandler handler = std::move(it->second.done);
                  pending_.erase(it);
                  handler(std::string(answer), TransportError::None);
                  return;
                }
              });
    }
    // A refused request gets no failure of its own: as long as the connection holds, it ends as a
    // Timeout at its deadline.
    if (!MayPublish(subject)) {
      refusals_.push_back("Permissions Violation for Publish to \"" + std::string(subject) + "\"");
    } else if (!broker_->Route(std::string(subject), std::string(payload), pending.replySubject)) {
      pending.failure = TransportError::NoResponders;
    }
  }
  // Storing the request after routing it loses no answer, since Route only queues. Immediate
  // failures are stored too, so the handler is called from Poll and not from inside Request.
  pending_.emplace(number, std::move(pending));
}

SubscriptionId MemoryTransport::Add(std::string_view subject, std::string_view queue,
                                    RequestHandler handler) {
  const SubscriptionId id = nextSubscription_++;
  Subscription subscription{std::string(subject), std::string(queue), std::move(handler)};
  if (!MaySubscribe(subject)) {
    // The refused subscription still gets an id and an entry, which Unsubscribe can remove; Route
    // passes it over.
    subscription.refused = true;
    refusals_.push_back("Permissions Violation for Subscription to \"" + std::string(subject) +
                        "\"");
  }
  subscriptions_.emplace(id, std::move(subscription));
  return id;
}

SubscriptionId MemoryTransport::Subscribe(std::string_view subject, Handler handler) {
  return Add(subject, {},
             [handler = std::move(handler)](std::string_view s, std::string_view p,
                                            std::string_view) { handler(s, p); });
}

SubscriptionId MemoryTransport::Serve(std::string_view subject, std::string_view queue,
                                      RequestHandler handler) {
  return Add(subject, queue, std::move(handler));
}

void MemoryTransport::Unsubscribe(SubscriptionId id) {
  subscriptions_.erase(id);
}

void MemoryTransport::Poll() {
  // Only what had arrived when the call began: a handler that publishes to its own connection
  // is answered in the next call, as a real connection would.
  std::size_t count = arrived_.size();
  // The second test matters when a handler calls Cut or Close, which empties the queue while count
  // is still above zero.
  while (count-- > 0 && !arrived_.empty()) {
    Delivery delivery = std::move(arrived_.front());
    arrived_.pop_front();
    const auto it = subscriptions_.find(delivery.subscription);
    // An earlier handler may have unsubscribed this one after its message was queued.
    if (it == subscriptions_.end()) continue;
    // A copy, because the handler may unsubscribe itself and so destroy the stored one while it
    // runs.
    const RequestHandler handler = it->second.handler;
    handler(delivery.subject, delivery.payload, delivery.reply);
  }
  const double now = broker_ != nullptr ? broker_->clock_() : 0;
  for (auto it = pending_.begin(); it != pending_.end();) {
    std::optional<TransportError> failure = it->second.failure;
    if (!failure && state_ != ConnectionState::Connected) failure = TransportError::NotConnected;
    // Deadlines are checked after the deliveries, so an answer already queued wins even if it is
    // late. A request made at 10 with a timeout of 2 fails from 12 on, 12 included.
    if (!failure && now >= it->second.deadline) failure = TransportError::Timeout;
    if (!failure) {
      ++it;
      continue;
    }
    ReplyHandler handler = std::move(it->second.done);
    // Erased before the call, with `it` already on the next entry; a request added by the handler
    // does not invalidate a map iterator.
    it = pending_.erase(it);
    handler(std::nullopt, *failure);
  }
}

void MemoryTransport::Cut() {
  // A closed connection stays closed. Subscriptions are kept and work again after Restore, but
  // messages routed during the cut are lost. Open requests fail in a Poll made while the cut
  // lasts.
  if (state_ == ConnectionState::Connected) state_ = ConnectionState::Reconnecting;
  arrived_.clear();
}

void MemoryTransport::Restore() {
  if (state_ == ConnectionState::Reconnecting) state_ = ConnectionState::Connected;
}

void MemoryTransport::Close() {
  state_ = ConnectionState::Closed;
  arrived_.clear();
}

std::vector<std::string> MemoryTransport::TakeRefusals() {
  std::vector<std::string> taken;
  taken.swap(refusals_);
  return taken;
}

}  // namespace homeward::net
