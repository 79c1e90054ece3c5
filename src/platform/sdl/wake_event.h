#pragma once

namespace homeward {

// Ends the event loop's sleep from anywhere (another thread, a page's callback, the mixer's end
// of a clip): an event of the game's own, which the next frame reads and drops, so that frame
// polls whatever called. Needs SDL's events started.
void PushWakeEvent();

}  // namespace homeward
