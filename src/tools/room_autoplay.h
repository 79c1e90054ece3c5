#pragma once

namespace homeward {

class Engine;

// Plays this device's seats of a room's match as fast as the board lets a person: a tap on the
// seat's dice as soon as it offers its throw, and on its first movable token as soon as the
// tokens are marked. Taps go through the engine as a player's do, on any backend (the headless
// driver's autoplay, the browser page's test hook); call it once a frame. Nothing happens off
// the match screen or in a local match.
void AutoplayRoomSeats(Engine& engine);

}  // namespace homeward
