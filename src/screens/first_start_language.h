#pragma once

namespace homeward {

// Picks the UI language from the device language on the very first start: the language of the list
// whose name is the device language's, English for any other. Stores the chosen index under
// "language" and returns it; from then on the stored index wins over the device.
int ChooseFirstStartLanguage();

}  // namespace homeward
