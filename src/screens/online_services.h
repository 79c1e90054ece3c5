#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/room_client.h"

namespace homeward {

// What the host of the game gives its screens for online rooms: the room client, which lives
// for the whole run, and the platform's ways to pass a room's link on. Without a room client
// the game has no online rooms.
struct OnlineServices {
  // Where the rooms are, as the platform finds them: the servers and the lobby's creds text.
  struct Server {
    std::vector<std::string> servers;
    std::string lobby;
  };

  net::RoomClient* room = nullptr;
  // Hands the link to a room on (the clipboard on the desktop, a share sheet in a browser);
  // false when it could not. Unset: the link is only shown.
  std::function<bool(std::string_view link)> shareLink;
  // Where the game lives as a page, for the link that a friend opens; unset or empty: the
  // address of the setting onlineWeb.
  std::function<std::string()> pageAddress;
  // The servers the platform knows (a page's online.json); unset, or nothing: the settings'.
  std::function<std::optional<Server>()> findServer;
};

}  // namespace homeward
