#pragma once

#include <array>
#include <random>

#include "core/core.h"

namespace homeward {

// A roster for a long run: two to four seats in play, at least one of them a person's, drawn
// from whatever seeded generator the run uses.
template <class Generator>
std::array<int, 4> RandomRoster(Generator& random) {
  std::array<int, 4> roster{};
  for (;;) {
    int inPlay = 0;
    int people = 0;
    for (int& kind : roster) {
      kind = std::uniform_int_distribution<int>(0, 2)(random);
      inPlay += kind != Core::none ? 1 : 0;
      people += kind == Core::pc ? 1 : 0;
    }
    if (inPlay >= 2 && people >= 1) return roster;
  }
}

}  // namespace homeward
