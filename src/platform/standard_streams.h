#pragma once

namespace homeward {

// Gives /dev/null to each of the standard streams (descriptors 0, 1 and 2) that the program was
// started without, as some launchers and services start it. A closed one would go to the next
// file or connection opened, the display's connection say, and a log line would then be written
// into it. Called first thing in main, before anything can be opened.
void OpenClosedStandardStreams();

}  // namespace homeward
