#include "app/behaviour_types.h"

#include "match/game.h"
#include "match/token_button.h"
#include "screens/smoke_screen.h"

namespace homeward {

void RegisterGameBehaviours(BehaviourRegistry& registry) {
  registry.Register<SmokeScreen>("SmokeScreen");
  registry.Register<Game>("Game");
  registry.Register<TokenButton>("TokenButton");
}

}  // namespace homeward
