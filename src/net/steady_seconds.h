#pragma once

#include <chrono>

namespace homeward::net {

// The room client's clock on a real device: seconds that only go forward, whatever the wall
// clock does, from no particular moment.
[[nodiscard]] inline double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace homeward::net
