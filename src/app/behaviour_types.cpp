#include "app/behaviour_types.h"

#include "screens/smoke_screen.h"

namespace homeward {

void RegisterGameBehaviours(BehaviourRegistry& registry) {
  registry.Register<SmokeScreen>("SmokeScreen");
}

}  // namespace homeward
