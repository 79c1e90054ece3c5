#pragma once

#include <functional>

#include "net/room_client.h"
#include "platform/behaviour.h"

namespace homeward {

// Every behaviour type that the game's layouts may name, under the name each type gives itself,
// and the texts they need of the text table. Both binaries, the long runs and the tests register
// the same table. The online screens and the match in a room reach the host's room client,
// which outlives every screen; without one (none given) the game has no online rooms.
void RegisterGameBehaviours(BehaviourRegistry& registry);
[[nodiscard]] std::function<void(BehaviourRegistry&)> GameBehavioursWithRoom(net::RoomClient* room);

}  // namespace homeward
