#pragma once

#include <string>
#include <vector>

#include "net/room_messages.h"
#include "rules/position.h"

namespace homeward::testing {

// What anyone can do once a room has ended: take the seed its last event reveals and play the
// match again with the rules core, the people's choices taken from the events and every draw
// (the faces, the computer's choices) made anew. "" when each draw gives the event the room
// published, else the first that does not.
[[nodiscard]] std::string ReplayProblem(const std::vector<net::Event>& events);

// What is wrong with the movable tokens a thrown event lists, "" when nothing: each must be one
// the rules let move, and only a token in its yard (captured a moment ago, still on its way
// back on the screens) may be left out.
[[nodiscard]] std::string MovableProblem(const rules::Position& position, int seat, int face,
                                         const std::vector<int>& movable);

}  // namespace homeward::testing
