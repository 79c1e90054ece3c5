#pragma once

#include <string>
#include <vector>

namespace homeward {

// The text IDs that the game's code shows, besides those its layouts name: the screens' fixed
// labels, the default seat name, every notice of the store, what a second start and the
// browser's page say. The start check makes sure the text table has each of them in every
// language; a test makes sure every ID the code asks the table for is listed here.
[[nodiscard]] std::vector<std::string> TextIdsShownByCode();

}  // namespace homeward
