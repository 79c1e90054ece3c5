#pragma once

#include <string>
#include <vector>

#include "net/room_messages.h"

namespace homeward::testing {

// What anyone can do once a room has ended: take the seed its last event reveals and play the
// match again with the rules core, the people's choices taken from the events and every draw
// (the faces, the computer's choices) made anew. "" when each draw gives the event the room
// published, else the first that does not.
[[nodiscard]] std::string ReplayProblem(const std::vector<net::Event>& events);

}  // namespace homeward::testing
