#pragma once

#include <functional>

#include "platform/behaviour.h"
#include "screens/online_services.h"

namespace homeward {

// Every behaviour type that the game's layouts may name, under the name each type gives itself,
// and the texts they need of the text table. Both binaries, the long runs and the tests register
// the same table. The online screens and the match in a room reach the host's room client,
// which outlives every screen; without one (none given) the game has no online rooms.
void RegisterGameBehaviours(BehaviourRegistry& registry);
[[nodiscard]] std::function<void(BehaviourRegistry&)> GameBehavioursOnline(OnlineServices online);

}  // namespace homeward
