#include "match/game.h"

namespace homeward {

void Game::_Save(int) {}

}  // namespace homeward
