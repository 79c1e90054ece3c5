#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "net/room_client.h"

namespace homeward {

// What the host of the game gives its screens for online rooms: the room client, which lives
// for the whole run, and the platform's ways to find the servers and to pass a room's link on.
// Without a room client the game has no online rooms.
struct OnlineServices {
  net::RoomClient* room = nullptr;
  // Hands the link to a room on (the clipboard on the desktop, a share sheet in a browser);
  // false when it could not. Unset: the link is only shown.
  std::function<bool(std::string_view link)> shareLink;
  // The platform passes a link on only from a player's tap (a browser's share sheet and
  // clipboard ask for one): the room's page offers it on a tap instead of at once.
  bool shareOnTap = false;
  // Where the game lives as a page, for the link that a friend opens; unset or empty: the
  // address of the setting onlineWeb.
  std::function<std::string()> pageAddress;
  // The servers' URLs and the lobby's creds text where the host finds them itself (a page, from
  // its own address); none: the settings onlineServer and onlineLobby.
  std::vector<std::string> servers;
  std::string lobby;
};

}  // namespace homeward
