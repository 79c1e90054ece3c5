#include "net/web/browser_transport.h"

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

extern "C" {
// Defined in tools/web/online_library.js. `arrived(context)` is called from the page's event
// loop when something waits for homeward_online_next; the strings it hands back are allocated
// with malloc.
int homeward_online_open(const char* options, void (*arrived)(void*), void* context);
void homeward_online_close(int connection);
int homeward_online_state(int connection);
void homeward_online_publish(int connection, const char* subject, const char* payload, int size);
void homeward_online_request(int connection, double number, const char* subject,
                             const char* payload, int size, double timeoutMs);
void homeward_online_subscribe(int connection, double id, const char* subject, const char* queue);
void homeward_online_unsubscribe(int connection, double id);
// How many things wait now; Poll takes that many and leaves what its handlers bring about to the
// next call, as the desktop's transport does.
int homeward_online_waiting(int connection);
// What waits, oldest first: 0 when nothing does. `fields` gets the id (a subscription's or a
// request's number), the payload's size and the error, `texts` the subject, the payload and the
// reply subject (each malloc'd, or null).
int homeward_online_next(int connection, double* fields, char** texts);
}

namespace homeward::net {

namespace {

// The kinds of what homeward_online_next hands over.
enum Arrival : int { kNothing = 0, kMessage = 1, kReply = 2, kFailure = 3, kError = 4 };

using Owned = std::unique_ptr<char, decltype(&std::free)>;

Owned Own(char* text) {
  return Owned(text, &std::free);
}

}  // namespace

BrowserTransport::BrowserTransport(TransportOptions options) : options_(std::move(options)) {
  const nlohmann::json settings = {
      {"servers", options_.servers},
      {"jwt", options_.jwt},
      {"seed", options_.seed},
      {"inboxPrefix", options_.inboxPrefix},
      {"name", options_.name},
      {"reconnectWaitMs", options_.reconnectWaitSeconds * 1000},
      {"connectTimeoutMs", options_.connectTimeoutSeconds * 1000},
  };
  connection_ = homeward_online_open(settings.dump().c_str(), &BrowserTransport::Woken, this);
}

BrowserTransport::~BrowserTransport() {
  homeward_online_close(connection_);
}

void BrowserTransport::Woken(void* self) {
  const BrowserTransport& transport = *static_cast<BrowserTransport*>(self);
  if (transport.options_.wake) transport.options_.wake();
}

ConnectionState BrowserTransport::State() const {
  switch (homeward_online_state(connection_)) {
    case 1:
      return ConnectionState::Connected;
    case 2:
      return ConnectionState::Reconnecting;
    case 3:
      return ConnectionState::Closed;
    default:
      return ConnectionState::Connecting;
  }
}

void BrowserTransport::Publish(std::string_view subject, std::string_view payload) {
  homeward_online_publish(connection_, std::string(subject).c_str(), payload.data(),
                          static_cast<int>(payload.size()));
}

void BrowserTransport::Request(std::string_view subject, std::string_view payload,
                               double timeoutSeconds, ReplyHandler done) {
  const std::uint64_t number = pending_.Add(timeoutSeconds, std::move(done));
  // The page answers every request in a later Poll, a failure to send included.
  homeward_online_request(connection_, static_cast<double>(number), std::string(subject).c_str(),
                          payload.data(), static_cast<int>(payload.size()), timeoutSeconds * 1000);
}

SubscriptionId BrowserTransport::Subscribe(std::string_view subject, Handler handler) {
  return Serve(subject, {},
               [handler = std::move(handler)](std::string_view s, std::string_view p,
                                              std::string_view) { handler(s, p); });
}

SubscriptionId BrowserTransport::Serve(std::string_view subject, std::string_view queue,
                                       RequestHandler handler) {
  const SubscriptionId id = nextSubscription_++;
  subscriptions_[id] = std::move(handler);
  homeward_online_subscribe(connection_, static_cast<double>(id), std::string(subject).c_str(),
                            std::string(queue).c_str());
  return id;
}

void BrowserTransport::Unsubscribe(SubscriptionId id) {
  if (subscriptions_.erase(id) == 0) return;
  homeward_online_unsubscribe(connection_, static_cast<double>(id));
}

void BrowserTransport::Poll() {
  for (int waiting = homeward_online_waiting(connection_); waiting > 0; --waiting) {
    double fields[3] = {0, 0, 0};                  // id, payload size, error
    char* texts[3] = {nullptr, nullptr, nullptr};  // subject, payload, reply
    const int kind = homeward_online_next(connection_, fields, texts);
    if (kind == kNothing) break;
    const Owned subject = Own(texts[0]);
    const Owned payload = Own(texts[1]);
    const Owned reply = Own(texts[2]);
    const auto id = static_cast<std::uint64_t>(fields[0]);
    const std::string_view body =
        payload ? std::string_view(payload.get(), static_cast<std::size_t>(fields[1]))
                : std::string_view();
    switch (kind) {
      case kMessage: {
        const auto it = subscriptions_.find(id);
        if (it == subscriptions_.end() || !it->second) break;
        // A copy: the handler may unsubscribe itself.
        const RequestHandler handler = it->second;
        handler(subject ? subject.get() : "", body, reply ? reply.get() : "");
        break;
      }
      case kReply:
        pending_.Finish(id, std::string(body), TransportError::None);
        break;
      case kFailure:
        pending_.Finish(id, std::nullopt, static_cast<TransportError>(static_cast<int>(fields[2])));
        break;
      case kError:
        if (options_.onError) options_.onError(subject ? subject.get() : "");
        break;
      default:
        break;
    }
  }
  pending_.Expire(State() == ConnectionState::Connected);
}

}  // namespace homeward::net
