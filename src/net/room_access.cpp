/*
 * Builds the lists of subjects that a room's device, a lobby visitor and a referee may publish and
 * subscribe to.
 */
#include "net/room_access.h"

#include "net/subject.h"

namespace homeward::net {

SubjectRights RoomRights(std::string_view code, std::string_view device,
                         const std::vector<int>& seats, bool host) {
  SubjectRights rights;
  // One subject per seat: a device holding seats 0 and 2 can act for those two and no other.
  for (int seat : seats) rights.publish.push_back(ActSubject(code, seat));
  rights.publish.push_back(SyncSubject(code, device));
  if (host) rights.publish.push_back(ControlSubject(code));
  rights.subscribe = {EventSubject(code), RoomInboxPrefix(code, device) + ".>"};
  return rights;
}

SubjectRights LobbyRights() {
  return {{std::string(kLobbyHostSubject), std::string(kLobbyJoinSubject)},
          {std::string(kLobbyInboxPrefix) + ".>"}};
}

SubjectRights RefereeRights() {
  const std::vector<std::string> both{"room.>", "lobby.>", "$JS.>", "$KV.rooms.>", "_INBOX.>"};
  return {both, both};
}

}  // namespace homeward::net
