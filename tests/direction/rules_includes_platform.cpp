// Must not compile: homeward_rules may not see "platform/vector2.h".
#include "platform/vector2.h"
