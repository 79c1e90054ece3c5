// Must not compile: homeward_match may not see "screens/game_ui.h".
#include "screens/game_ui.h"
