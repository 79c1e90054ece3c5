/*
 * Runs one libnats connection at a time and turns what its threads report into calls on the thread
 * that polls. Messages and errors go into queues under a mutex, the connection state into an
 * atomic, and Poll swaps the queues out and runs the handlers without the lock. Requests share one
 * inbox subscription, and the number ending the reply subject leads an answer back to its pending
 * entry. Subscriptions outlive a connection: Drop clears their handles and Open attaches them
 * again. Poll or WaitConnected must keep being called, since a closed connection is reopened from
 * there.
 */
#include "net/nats/nats_transport.h"

#include <nats/nats.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "net/keys/nkey.h"
#include "net/nats/nats_library.h"

namespace homeward::net {

// The mutex guards arrivals, errors and closed. The constructor sets wake, jwt and key before it
// opens the first connection and nothing changes them afterwards, so the callbacks read those
// without it.
struct NatsTransport::Shared {
  // Holds copies, since the libnats message is destroyed once the callback has queued it. A failed
  // request travels the same way, with its number and error written into the subject.
  struct Arrival {
    SubscriptionId id = 0;
    std::string subject;
    std::string payload;
    std::string reply;
    bool noResponders = false;
  };

  std::mutex mutex;
  std::deque<Arrival> arrivals;
  std::vector<std::string> errors;
  std::atomic<ConnectionState> state{ConnectionState::Connecting};
  std::function<void()> wake;
  std::string jwt;
  std::optional<NKey> key;
  bool closed = false;
  std::condition_variable closedChanged;

  // Runs on whichever thread has something to report, a libnats thread or the caller's own, and
  // with the mutex released.
  void Wake() const {
    if (wake) wake();
  }
  // Takes the mutex itself, and a std::mutex is not recursive, so the caller must not hold it.
  void Error(std::string text) {
    {
      std::lock_guard lock(mutex);
      errors.push_back(std::move(text));
    }
    Wake();
  }
};

namespace {

using Shared = NatsTransport::Shared;

// The subscription id under which a request's failure is queued for Poll.
constexpr SubscriptionId kRequestFailure = ~SubscriptionId{0};

// Called only where a connection was made, so with the library loaded.
const NatsLibrary& Nats() {
  std::string unused;
  return *NatsLibrary::Get(unused);
}

// What a libnats callback gets: a weak hold on the shared state, so that a callback that comes
// after the transport went does nothing. The connection's is freed by the closed callback,
// which libnats calls last; each subscription's by its completion callback.
struct ConnectionClosure {
  std::weak_ptr<Shared> shared;
};
struct SubscriptionClosure {
  std::weak_ptr<Shared> shared;
  SubscriptionId id = 0;
};

// Gives the status text, then a colon and the connection's own detail when it has one. A connect
// that failed leaves no connection to ask, so null is allowed and yields the status text alone.
std::string LastError(natsConnection* connection, natsStatus status) {
  std::string text = Nats().natsStatus_GetText(status);
  const char* detail = nullptr;
  if (connection != nullptr) Nats().natsConnection_GetLastError(connection, &detail);
  if (detail != nullptr && *detail != '\0') text += std::string(": ") + detail;
  return text;
}

// Runs on a libnats thread for the messages of every subscription, the inbox included. The message
// belongs to the callback, so it is destroyed even when the transport has gone.
void OnMessage(natsConnection*, natsSubscription*, natsMsg* message, void* closure) {
  auto* subscription = static_cast<SubscriptionClosure*>(closure);
  if (std::shared_ptr<Shared> shared = subscription->shared.lock()) {
    Shared::Arrival arrival;
    arrival.id = subscription->id;
    arrival.subject = Nats().natsMsg_GetSubject(message);
    // The length is passed along because a payload is plain bytes and may contain a zero.
    arrival.payload.assign(Nats().natsMsg_GetData(message),
                           static_cast<std::size_t>(Nats().natsMsg_GetDataLength(message)));
    const char* reply = Nats().natsMsg_GetReply(message);
    if (reply != nullptr) arrival.reply = reply;
    arrival.noResponders = Nats().natsMsg_IsNoResponders(message);
    {
      std::lock_guard lock(shared->mutex);
      shared->arrivals.push_back(std::move(arrival));
    }
    shared->Wake();
  }
  Nats().natsMsg_Destroy(message);
}

void OnSubscriptionComplete(void* closure) {
  delete static_cast<SubscriptionClosure*>(closure);
}

void SetState(void* closure, ConnectionState state) {
  if (std::shared_ptr<Shared> shared = static_cast<ConnectionClosure*>(closure)->shared.lock()) {
    shared->state = state;
    shared->Wake();
  }
}

void OnConnected(natsConnection*, void* closure) {
  SetState(closure, ConnectionState::Connected);
}
// A lost connection counts as reconnecting because libnats goes on trying; if it gives up,
// OnClosed sets Closed.
void OnDisconnected(natsConnection*, void* closure) {
  SetState(closure, ConnectionState::Reconnecting);
}
void OnReconnected(natsConnection*, void* closure) {
  SetState(closure, ConnectionState::Connected);
}
// Sets the flag under the mutex, so that Drop cannot test it and then miss the notification on its
// way to sleep. All callbacks of the connection share the closure, so only this last one may free
// it.
void OnClosed(natsConnection*, void* closure) {
  auto* connection = static_cast<ConnectionClosure*>(closure);
  if (std::shared_ptr<Shared> shared = connection->shared.lock()) {
    shared->state = ConnectionState::Closed;
    {
      std::lock_guard lock(shared->mutex);
      shared->closed = true;
    }
    shared->closedChanged.notify_all();
    shared->Wake();
  }
  delete connection;
}

void OnError(natsConnection* connection, natsSubscription*, natsStatus status, void* closure) {
  if (std::shared_ptr<Shared> shared = static_cast<ConnectionClosure*>(closure)->shared.lock()) {
    shared->Error(LastError(connection, status));
  }
}

// libnats releases the text with free, so it gets a strdup copy and not a pointer into the shared
// state.
natsStatus OnJwt(char** jwt, char** error, void* closure) {
  std::shared_ptr<Shared> shared = static_cast<ConnectionClosure*>(closure)->shared.lock();
  if (!shared) {
    *error = strdup("closing");
    return NATS_ERR;
  }
  *jwt = strdup(shared->jwt.c_str());
  return *jwt != nullptr ? NATS_OK : NATS_NO_MEMORY;
}

// Signs the server's nonce and hands over the 64 raw bytes, not a text form, in malloc memory that
// libnats frees. Without a key the callback returns an error and the login fails.
natsStatus OnSign(char** error, unsigned char** signature, int* length, const char* nonce,
                  void* closure) {
  std::shared_ptr<Shared> shared = static_cast<ConnectionClosure*>(closure)->shared.lock();
  if (!shared || !shared->key) {
    *error = strdup("no key to sign with");
    return NATS_ERR;
  }
  const std::array<std::uint8_t, 64> signed_ = shared->key->Sign(nonce);
  *signature = static_cast<unsigned char*>(std::malloc(signed_.size()));
  if (*signature == nullptr) return NATS_NO_MEMORY;
  std::memcpy(*signature, signed_.data(), signed_.size());
  *length = static_cast<int>(signed_.size());
  return NATS_OK;
}

// Cuts off what is below a millisecond: 0.25 becomes 250 and 0.0015 becomes 1.
std::int64_t Milliseconds(double seconds) {
  return static_cast<std::int64_t>(seconds * 1000);
}

}  // namespace

// The hook comes first so that a seed error can already use it, and jwt and key come before Open,
// whose callbacks read them on other threads. A seed that does not read is reported, but the
// connection is still tried.
NatsTransport::NatsTransport(TransportOptions options)
    : options_(std::move(options)), shared_(std::make_shared<Shared>()) {
  shared_->wake = options_.wake;
  shared_->jwt = options_.jwt;
  if (!options_.seed.empty()) {
    shared_->key = NKey::FromSeed(options_.seed);
    if (!shared_->key) shared_->Error("the credentials' seed does not read");
  }
  Open();
}

NatsTransport::~NatsTransport() {
  Drop();
}

// Expects connection_ to be null, as it is at construction and after Drop. When it fails, the
// state becomes Closed and the subscriptions stay in the map, so KeepOpen can try again later.
void NatsTransport::Open() {
  {
    // Without this reset the flag of the former connection would end the next Drop's wait at once.
    std::lock_guard lock(shared_->mutex);
    shared_->closed = false;
  }
  shared_->state = everConnected_ ? ConnectionState::Reconnecting : ConnectionState::Connecting;
  std::string missing;
  if (NatsLibrary::Get(missing) == nullptr) {
    shared_->state = ConnectionState::Closed;
    shared_->Error(missing);
    return;
  }
  natsOptions* opts = nullptr;
  if (Nats().natsOptions_Create(&opts) != NATS_OK) {
    shared_->state = ConnectionState::Closed;
    shared_->Error("libnats cannot make its options");
    return;
  }
  std::vector<const char*> servers;
  for (const std::string& server : options_.servers) servers.push_back(server.c_str());
  auto* closure = new ConnectionClosure{shared_};
  Nats().natsOptions_SetServers(opts, servers.data(), static_cast<int>(servers.size()));
  if (!options_.name.empty()) Nats().natsOptions_SetName(opts, options_.name.c_str());
  if (!options_.inboxPrefix.empty()) {
    Nats().natsOptions_SetCustomInboxPrefix(opts, options_.inboxPrefix.c_str());
  }
  Nats().natsOptions_SetTimeout(opts, Milliseconds(options_.connectTimeoutSeconds));
  // Each message is written at once rather than by the library's flusher thread a moment
  // later: rooms send a message at a time and wait on its answer.
  Nats().natsOptions_SetSendAsap(opts, true);
  Nats().natsOptions_SetAllowReconnect(opts, true);
  // A negative count puts no limit on the attempts.
  Nats().natsOptions_SetMaxReconnect(opts, -1);
  Nats().natsOptions_SetReconnectWait(opts, Milliseconds(options_.reconnectWaitSeconds));
  // Adds a random part of up to the same length again, so a wait of 2 s becomes 2 to 4 s on a
  // connection without TLS, and clients cut off together do not all come back together.
  Nats().natsOptions_SetReconnectJitter(opts, Milliseconds(options_.reconnectWaitSeconds), 0);
  // Lets a first connect that fails go on in the background; OnConnected then reports its success.
  Nats().natsOptions_SetRetryOnFailedConnect(opts, true, OnConnected, closure);
  Nats().natsOptions_SetDisconnectedCB(opts, OnDisconnected, closure);
  Nats().natsOptions_SetReconnectedCB(opts, OnReconnected, closure);
  Nats().natsOptions_SetClosedCB(opts, OnClosed, closure);
  Nats().natsOptions_SetErrorHandler(opts, OnError, closure);
  if (!options_.jwt.empty()) {
    Nats().natsOptions_SetUserCredentialsCallbacks(opts, OnJwt, closure, OnSign, closure);
  }
  const natsStatus status = Nats().natsConnection_Connect(&connection_, opts);
  Nats().natsOptions_Destroy(opts);
  // NATS_NOT_YET_CONNECTED changes nothing here: OnConnected may already have set the state from
  // its own thread, and a write would undo that.
  if (status == NATS_OK) {
    shared_->state = ConnectionState::Connected;
  } else if (status != NATS_NOT_YET_CONNECTED) {
    shared_->state = ConnectionState::Closed;
    shared_->Error(LastError(nullptr, status));
    // Once there is a connection OnClosed owns the closure; without one it is freed here.
    if (connection_ == nullptr) delete closure;
  }
  // The inbox subscription is among these and keeps its id and subject, so inbox_ stays valid on
  // the new connection.
  for (auto& [id, subscription] : subscriptions_) Attach(id, subscription);
}

// Releases the handles but keeps the map entries, from which Open subscribes again. Does nothing
// on a second call, since both the handles and the connection are null by then.
void NatsTransport::Drop() {
  for (auto& [id, subscription] : subscriptions_) {
    if (subscription.handle == nullptr) continue;
    Nats().natsSubscription_Unsubscribe(subscription.handle);
    Nats().natsSubscription_Destroy(subscription.handle);
    subscription.handle = nullptr;
  }
  if (connection_ == nullptr) return;
  // Called with the mutex free, since OnClosed takes it on another thread.
  Nats().natsConnection_Close(connection_);
  {
    // The closed callback is the last the connection makes; wait for it, briefly.
    std::unique_lock lock(shared_->mutex);
    // The predicate covers a callback that came before the wait began.
    shared_->closedChanged.wait_for(lock, std::chrono::seconds(2),
                                    [this] { return shared_->closed; });
  }
  Nats().natsConnection_Destroy(connection_);
  connection_ = nullptr;
}

ConnectionState NatsTransport::State() const {
  return shared_->state;
}

// Checks every 10 ms and reopens a closed connection meanwhile. Messages and errors stay queued
// until the next Poll, and a time of zero only looks at the state.
bool NatsTransport::WaitConnected(double seconds) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(Milliseconds(seconds));
  while (Clock::now() < end) {
    if (State() == ConnectionState::Connected) return true;
    KeepOpen();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return State() == ConnectionState::Connected;
}

// False covers a missing connection, a timeout and an error alike.
bool NatsTransport::Flush(double seconds) {
  return connection_ != nullptr &&
         Nats().natsConnection_FlushTimeout(connection_, Milliseconds(seconds)) == NATS_OK;
}

// The subject is copied because libnats wants a terminated string, which a string_view does not
// promise; the payload goes with its length. Without a connection object the message is dropped.
void NatsTransport::Publish(std::string_view subject, std::string_view payload) {
  if (connection_ == nullptr) return;
  const std::string target(subject);
  const natsStatus status = Nats().natsConnection_Publish(
      connection_, target.c_str(), payload.data(), static_cast<int>(payload.size()));
  if (status != NATS_OK) shared_->Error(LastError(connection_, status));
}

// Made at the first request and kept from then on. One wildcard subscription covers the replies to
// all requests, which saves a subscription for each.
void NatsTransport::EnsureInbox() {
  if (inboxSubscription_ != 0) return;
  natsInbox* unique = nullptr;
  Nats().natsInbox_Create(&unique);
  std::string token = unique != nullptr ? std::string(unique) : std::string("x");
  Nats().natsInbox_Destroy(unique);
  // Keeps what follows the last dot, so "_INBOX.abc" gives "abc". Without a dot rfind returns
  // npos, which plus one wraps to 0 and keeps the whole text, as for the fallback "x".
  token = token.substr(token.rfind('.') + 1);
  inbox_ =
      (options_.inboxPrefix.empty() ? std::string("_INBOX") : options_.inboxPrefix) + "." + token;
  inboxSubscription_ = Add(inbox_ + ".*", {}, {});
}

// The handler is registered before anything can fail, so that each outcome reaches it through
// pending_ in a later Poll and never from inside this call. With the inbox "_INBOX.abc", request
// 12 asks for its answer on "_INBOX.abc.12".
void NatsTransport::Request(std::string_view subject, std::string_view payload,
                            double timeoutSeconds, ReplyHandler done) {
  const std::uint64_t number = pending_.Add(timeoutSeconds, std::move(done));
  if (connection_ == nullptr || State() != ConnectionState::Connected) {
    Fail(number, TransportError::NotConnected);
    return;
  }
  EnsureInbox();
  const std::string target(subject);
  const std::string reply = inbox_ + "." + std::to_string(number);
  const natsStatus status = Nats().natsConnection_PublishRequest(
      connection_, target.c_str(), reply.c_str(), payload.data(), static_cast<int>(payload.size()));
  if (status != NATS_OK) {
    shared_->Error(LastError(connection_, status));
    Fail(number, TransportError::NotConnected);
  }
}

// Request 7 failing with error value 2 is queued as "!7.2", which Poll takes apart again. Locks
// the mutex, so the caller must not hold it.
void NatsTransport::Fail(std::uint64_t request, TransportError error) {
  // Handed over in the next Poll, as every outcome of a request is.
  std::lock_guard lock(shared_->mutex);
  Shared::Arrival arrival;
  arrival.id = kRequestFailure;
  arrival.subject = "!" + std::to_string(request) + "." + std::to_string(static_cast<int>(error));
  shared_->arrivals.push_back(std::move(arrival));
}

// Ids count up and are not reused, so a message still queued for a removed subscription cannot
// reach a newer one. The entry is kept without a connection too, and the next Open attaches it.
SubscriptionId NatsTransport::Add(std::string_view subject, std::string_view queue,
                                  RequestHandler handler) {
  const SubscriptionId id = nextSubscription_++;
  Subscription& subscription = subscriptions_[id];
  subscription.subject = std::string(subject);
  subscription.queue = std::string(queue);
  subscription.handler = std::move(handler);
  Attach(id, subscription);
  return id;
}

// An empty queue name means that each subscriber gets every message; with a name, the server gives
// each message to one member of the group.
void NatsTransport::Attach(SubscriptionId id, Subscription& subscription) {
  if (connection_ == nullptr) return;
  auto* closure = new SubscriptionClosure{shared_, id};
  natsSubscription* handle = nullptr;
  const natsStatus status =
      subscription.queue.empty()
          ? Nats().natsConnection_Subscribe(&handle, connection_, subscription.subject.c_str(),
                                            OnMessage, closure)
          : Nats().natsConnection_QueueSubscribe(&handle, connection_, subscription.subject.c_str(),
                                                 subscription.queue.c_str(), OnMessage, closure);
  // The handle stays null after a failure, so Drop and Unsubscribe skip it, and the next Open
  // tries again.
  if (status != NATS_OK) {
    delete closure;
    shared_->Error(LastError(connection_, status));
    return;
  }
  // From here on the completion callback owns the closure, because messages may still be on their
  // way after an unsubscribe.
  Nats().natsSubscription_SetOnCompleteCB(handle, OnSubscriptionComplete, closure);
  subscription.handle = handle;
}

SubscriptionId NatsTransport::Subscribe(std::string_view subject, Handler handler) {
  return Add(subject, {},
             [handler = std::move(handler)](std::string_view s, std::string_view p,
                                            std::string_view) { handler(s, p); });
}

SubscriptionId NatsTransport::Serve(std::string_view subject, std::string_view queue,
                                    RequestHandler handler) {
  return Add(subject, queue, std::move(handler));
}

// An unknown id is ignored. Messages already queued for this one find no entry in Poll and are
// dropped.
void NatsTransport::Unsubscribe(SubscriptionId id) {
  const auto it = subscriptions_.find(id);
  if (it == subscriptions_.end()) return;
  if (it->second.handle != nullptr) {
    Nats().natsSubscription_Unsubscribe(it->second.handle);
    Nats().natsSubscription_Destroy(it->second.handle);
  }
  subscriptions_.erase(it);
}

void NatsTransport::KeepOpen() {
  // Remembered so that a later Open reports Reconnecting rather than Connecting.
  if (State() == ConnectionState::Connected) everConnected_ = true;
  // libnats gives up on a connection the server refused (and it sends an empty signature for
  // one that begins with a zero byte, one connect in 256): this transport never does, so it
  // starts over, subscriptions and all, after the reconnect wait.
  if (State() != ConnectionState::Closed || Clock::now() < nextOpen_) return;
  // Drop has to come first: it releases the closed connection and clears the old handles, which
  // Open would overwrite.
  Drop();
  Open();
  // Counted from the end of Open, so the time a slow connect takes does not shorten the wait.
  nextOpen_ = Clock::now() + std::chrono::milliseconds(Milliseconds(options_.reconnectWaitSeconds));
}

// Runs on the caller's thread and is where the handlers are called: errors first, then messages in
// the order they came, then requests that ran out of time.
void NatsTransport::Poll() {
  KeepOpen();
  std::deque<Shared::Arrival> arrivals;
  std::vector<std::string> errors;
  {
    // The lock is held only for the swap. Handlers may publish or make requests, which can lock
    // the same mutex, and what arrives meanwhile waits for the next Poll.
    std::lock_guard lock(shared_->mutex);
    arrivals.swap(shared_->arrivals);
    errors.swap(shared_->errors);
  }
  // A refused connect (bad or expired credentials) reaches no error callback: while it is not
  // up, the connection's last error tells why.
  if (connection_ != nullptr && State() != ConnectionState::Connected) {
    const char* text = nullptr;
    const natsStatus status = Nats().natsConnection_GetLastError(connection_, &text);
    std::string why = status == NATS_OK ? std::string() : Nats().natsStatus_GetText(status);
    if (text != nullptr && *text != '\0') why += std::string(": ") + text;
    // Poll runs often while the connection is down, so the same reason is passed on once until it
    // changes.
    if (!why.empty() && why != lastConnectError_) errors.push_back(why);
    lastConnectError_ = why;
  }
  for (const std::string& error : errors) {
    if (options_.onError) options_.onError(error);
  }
  for (Shared::Arrival& arrival : arrivals) {
    // An inbox id of 0 means that no request has made the inbox yet; real ids start at 1.
    if (arrival.id == kRequestFailure || (arrival.id == inboxSubscription_ && arrival.id != 0)) {
      std::uint64_t number = 0;
      std::optional<TransportError> failure;
      // For "!7.2" strtoull stops at the dot and gives 7, and the text after the dot gives error
      // value 2.
      if (arrival.subject.rfind('!', 0) == 0) {
        const std::size_t dot = arrival.subject.find('.');
        number = std::strtoull(arrival.subject.c_str() + 1, nullptr, 10);
        failure = static_cast<TransportError>(std::atoi(arrival.subject.c_str() + dot + 1));
      } else {
        // Skips the inbox and its dot: with "_INBOX.abc", 10 characters long, the number in
        // "_INBOX.abc.12" starts at offset 11. A late answer is harmless, as Finish ignores a
        // number that has ended.
        number = std::strtoull(arrival.subject.c_str() + inbox_.size() + 1, nullptr, 10);
        if (arrival.noResponders) failure = TransportError::NoResponders;
      }
      if (failure) {
        pending_.Finish(number, std::nullopt, *failure);
      } else {
        pending_.Finish(number, std::move(arrival.payload), TransportError::None);
      }
      continue;
    }
    const auto it = subscriptions_.find(arrival.id);
    if (it == subscriptions_.end() || !it->second.handler) continue;
    // Copied because the handler may unsubscribe itself, which erases the entry it would be
    // running from.
    const RequestHandler handler = it->second.handler;
    handler(arrival.subject, arrival.payload, arrival.reply);
  }
  // Comes after the arrivals, so a reply already queued wins over a deadline that passed in the
  // meantime. When the connection is not up, every remaining request ends here.
  pending_.Expire(State() == ConnectionState::Connected);
}

}  // namespace homeward::net
