#pragma once

#include "platform/behaviour.h"

namespace homeward {

// Every behaviour type that layouts may name, registered under that name.
void RegisterGameBehaviours(BehaviourRegistry& registry);

}  // namespace homeward
