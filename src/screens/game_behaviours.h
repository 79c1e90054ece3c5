#pragma once

#include "platform/behaviour.h"

namespace homeward {

// Every behaviour type that the game's layouts may name, under the name each type gives itself,
// and the texts they need of the text table. Both binaries, the long runs and the tests register
// the same table.
void RegisterGameBehaviours(BehaviourRegistry& registry);

}  // namespace homeward
