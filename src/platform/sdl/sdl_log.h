#pragma once

#include <string_view>

namespace homeward {

// One line of the game's log, where the platform shows it: standard error on the desktop, the
// system log on Android.
void WriteLogLine(std::string_view line);

}  // namespace homeward
