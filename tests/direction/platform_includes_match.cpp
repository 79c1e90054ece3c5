// Must not compile: homeward_platform may not see "match/game.h".
#include "match/game.h"
