#include "platform/random.h"

namespace homeward {

int Random::Range(int low, int high) {
  auto queue = queued_.find({low, high});
  if (queue != queued_.end() && !queue->second.empty()) {
    int value = queue->second.front();
    queue->second.pop_front();
    return value;
  }
  if (high <= low) return low;
  // The engine's numbers are the same everywhere, but each standard library maps them onto a
  // range in its own way; this mapping is the game's, so a seed throws the same dice on every
  // build, the browser's included. Draws below `biased` would make the low values a little
  // likelier than the others, so they are drawn again.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
  const std::uint64_t biased = (0 - span) % span;  // 2^64 mod span
  std::uint64_t draw = engine_();
  while (draw < biased) draw = engine_();
  return static_cast<int>(low + static_cast<std::int64_t>(draw % span));
}

bool Random::HasQueued(int low, int high) const {
  auto queue = queued_.find({low, high});
  return queue != queued_.end() && !queue->second.empty();
}

}  // namespace homeward
