#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "net/room_client.h"

namespace homeward {

// What the host of the game gives its screens for online rooms: the room client, which lives
// for the whole run, and the platform's ways to pass a room's link on. Without a room client
// the game has no online rooms.
struct OnlineServices {
  net::RoomClient* room = nullptr;
  // Hands the link to a room on (the clipboard on the desktop, a share sheet in a browser);
  // false when it could not. Unset: the link is only shown.
  std::function<bool(std::string_view link)> shareLink;
  // Where the game lives as a page, for the link that a friend opens; unset or empty: the
  // address of the setting onlineWeb.
  std::function<std::string()> pageAddress;
};

}  // namespace homeward
