#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "net/transport.h"

namespace homeward::net {

// The requests of one transport still waiting for their replies, by number, each with the time
// it gives up. Every platform's transport ends its requests through it the same way: with the
// reply, with a failure the connection reports, at its deadline, or at once when the connection
// is lost. Owned by its transport; handlers run on the transport's Poll.
class PendingReplies {
 public:
  // The new request's number, which its reply names; `done` waits at most `timeoutSeconds`.
  [[nodiscard]] std::uint64_t Add(double timeoutSeconds, Transport::ReplyHandler done);
  // Ends the request with what came; nothing when it has already ended.
  void Finish(std::uint64_t number, std::optional<std::string> reply, TransportError error);
  // Ends the requests past their deadline with a timeout, or all of them when not `connected`.
  void Expire(bool connected);

 private:
  using Clock = std::chrono::steady_clock;
  struct Pending {
    Clock::time_point deadline;
    Transport::ReplyHandler done;
  };

  std::map<std::uint64_t, Pending> pending_;
  std::uint64_t next_ = 1;
};

}  // namespace homeward::net
