#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace homeward::net {

// What a device may publish and subscribe once it holds seats in a room: its seats' acts, its
// own catch-up, the host's control subject, the room's events and its own inbox, and nothing
// else. The referee writes these into the device's credentials; the server enforces them.
struct SubjectRights {
  std::vector<std::string> publish;
  std::vector<std::string> subscribe;
};

[[nodiscard]] SubjectRights RoomRights(std::string_view code, std::string_view device,
                                       const std::vector<int>& seats, bool host);
// The lobby user: a host or join request, and the replies under the lobby's inbox.
[[nodiscard]] SubjectRights LobbyRights();
// The referee: every room, the lobby, JetStream and the room bucket, and its inboxes.
[[nodiscard]] SubjectRights RefereeRights();

}  // namespace homeward::net
