// Must not compile: homeward_net may not see "platform/vector2.h".
#include "platform/vector2.h"
