#include "match/game.h"

namespace homeward {

void Game::StackingIndication(float) {}

}  // namespace homeward
