// Must not compile: homeward_localization may not see "persistence/settings_keys.h".
#include "persistence/settings_keys.h"
