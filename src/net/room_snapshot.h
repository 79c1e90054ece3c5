#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/room.h"

namespace homeward::net {

// Which referee owns a room, and until when (unix milliseconds) unless it renews.
struct RoomLease {
  std::string owner;
  std::int64_t until = 0;

  friend bool operator==(const RoomLease&, const RoomLease&) = default;
};

// A room as the store keeps it under its code: the whole room, its lease, and the events of
// its last step, which are written down before they are published so that a referee taking the
// room over can publish what its predecessor could not. Written by the owning referee only,
// each write conditional on the revision it read.
struct RoomSnapshot {
  Room room;
  RoomLease lease;
  std::vector<Event> outbox;

  friend bool operator==(const RoomSnapshot&, const RoomSnapshot&) = default;
};

[[nodiscard]] std::string Encode(const RoomSnapshot& snapshot);
// Refuses a snapshot that is not whole and consistent: every number in range, the position
// rebuilt from the moves made with each of them legal when it was made.
[[nodiscard]] std::optional<RoomSnapshot> DecodeRoomSnapshot(std::string_view text);
// The lease and the phase alone, for a referee that only watches the room.
struct RoomWatch {
  RoomLease lease;
  RoomPhase phase = RoomPhase::Lobby;
};
[[nodiscard]] std::optional<RoomWatch> DecodeRoomWatch(std::string_view text);

}  // namespace homeward::net
