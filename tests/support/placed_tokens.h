#pragma once

#include <vector>

#include "rules/position.h"

namespace homeward::testing {

// A board arranged for a test: each token put where its record says, in the order given.
struct Placed {
  int seat;
  int token;
  rules::TokenState state;
};

inline rules::Position Arranged(const std::vector<Placed>& placed) {
  rules::Position position;
  for (const Placed& p : placed) position.Put(p.seat, p.token, p.state);
  return position;
}

}  // namespace homeward::testing
