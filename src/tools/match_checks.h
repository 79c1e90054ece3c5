#pragma once

#include <string>

namespace homeward {

class Game;

// What must hold of a match's board whenever none of its sequences is pending: every token in
// exactly the tables its state names, no field but a start field held by two seats. Empty when
// it holds, else what is wrong.
[[nodiscard]] std::string BoardProblem(const Game& game);

// The shown stack counters match the occupancy exactly: one counter with the right number above
// every stack of two or more tokens of one seat (at the field's counter spot, or at the seat's
// shared start place on a start field shared with another seat), one above each finish holding
// two or more, and no other shown counter.
[[nodiscard]] std::string CounterProblem(const Game& game);

}  // namespace homeward
