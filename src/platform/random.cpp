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
  std::uniform_int_distribution<int> pick(low, high - 1);
  return pick(engine_);
}

bool Random::HasQueued(int low, int high) const {
  auto queue = queued_.find({low, high});
  return queue != queued_.end() && !queue->second.empty();
}

}  // namespace homeward
