#pragma once

#include <string_view>

namespace homeward {

// One line of the game's log, where the platform shows it: standard error on the desktop, the
// system log on Android.
void WriteLogLine(std::string_view line);
// A line of development detail at SDL's debug priority: shown only where that priority is
// switched on (SDL_LOGGING=app=debug on the desktop, the debug level of Android's log).
void WriteDebugLogLine(std::string_view line);

}  // namespace homeward
