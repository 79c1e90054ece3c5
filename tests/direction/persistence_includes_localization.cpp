// Must not compile: homeward_persistence may not see "localization/localization_manager.h".
#include "localization/localization_manager.h"
