/*
 * Gives each request a number and a deadline, and takes its entry out of the map before the
 * handler runs, so that a handler is called at most once.
 */
#include "net/pending_replies.h"

#include <utility>

namespace homeward::net {

std::uint64_t PendingReplies::Add(double timeoutSeconds, Transport::ReplyHandler done) {
  const auto wait =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
  // Numbers start at 1 and only count up, so a late reply cannot match a newer request.
  const std::uint64_t number = next_++;
  pending_[number] = {Clock::now() + wait, std::move(done)};
  return number;
}

void PendingReplies::Finish(std::uint64_t number, std::optional<std::string> reply,
                            TransportError error) {
  const auto it = pending_.find(number);
  if (it == pending_.end()) return;
  Transport::ReplyHandler done = std::move(it->second.done);
  pending_.erase(it);
  done(std::move(reply), error);
}

void PendingReplies::Expire(bool connected) {
  const Clock::time_point now = Clock::now();
  // A handler may make a new request: a map's insertion keeps the iterator.
  for (auto it = pending_.begin(); it != pending_.end();) {
    // The deadline itself counts as late, and without a connection no deadline is looked at.
    if (connected && now < it->second.deadline) {
      ++it;
      continue;
    }
    Transport::ReplyHandler done = std::move(it->second.done);
    it = pending_.erase(it);
    done(std::nullopt, connected ? TransportError::Timeout : TransportError::NotConnected);
  }
}

}  // namespace homeward::net
