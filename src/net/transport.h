#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace homeward::net {

using SubscriptionId = std::uint64_t;

enum class ConnectionState : std::uint8_t { Connecting, Connected, Reconnecting, Closed };

enum class TransportError : std::uint8_t {
  None,
  Timeout,       // no reply within the time given
  NoResponders,  // nobody subscribes the subject
  NotConnected,  // the connection is closed, or was lost before the reply came
};

// What the game and the referee speak through, so that neither knows which messaging library
// carries the room: libnats on the desktop and the referee, the NATS JavaScript client in the
// browser, an in-memory broker in tests. It is owned by whoever made it; every handler runs
// inside Poll() on the thread that calls it, never on a library's own thread.
class Transport {
 public:
  using Handler = std::function<void(std::string_view subject, std::string_view payload)>;
  // A handler of the side that answers requests: `reply` is the subject to answer on, empty
  // when the sender wants no answer.
  using RequestHandler = std::function<void(std::string_view subject, std::string_view payload,
                                            std::string_view reply)>;
  using ReplyHandler = std::function<void(std::optional<std::string> reply, TransportError)>;

  Transport() = default;
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;
  virtual ~Transport() = default;

  virtual void Publish(std::string_view subject, std::string_view payload) = 0;
  // A request with a reply; the answer, or a timeout or no-responders error, arrives in a later
  // Poll().
  virtual void Request(std::string_view subject, std::string_view payload, double timeoutSeconds,
                       ReplyHandler done) = 0;
  virtual SubscriptionId Subscribe(std::string_view subject, Handler handler) = 0;
  // A subscription that sees reply subjects; a non-empty `queue` shares each message with one
  // member of the queue group.
  virtual SubscriptionId Serve(std::string_view subject, std::string_view queue,
                               RequestHandler handler) = 0;
  virtual void Unsubscribe(SubscriptionId id) = 0;
  // Delivers what arrived since the last call, on the calling thread. Never blocks.
  virtual void Poll() = 0;
  [[nodiscard]] virtual ConnectionState State() const = 0;
};

}  // namespace homeward::net
