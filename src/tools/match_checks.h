#pragma once

#include <string>

namespace homeward {

class Game;

// The shown stack counters match the occupancy exactly: one counter with the right number above
// every stack of two or more tokens of one seat (at the field's counter spot, or at the seat's
// shared start place on a start field shared with another seat), one above each finish holding
// two or more, and no other shown counter. Empty when it holds, else what is wrong. The board's
// own tables are checked by the rules core (Position::Problem).
[[nodiscard]] std::string CounterProblem(const Game& game);

}  // namespace homeward
