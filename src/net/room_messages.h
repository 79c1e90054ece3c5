#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/board.h"

namespace homeward::net {

// Every message of a room as plain data, and its encoding, in one place: the referee, the
// desktop game and the fuzz target all go through these functions, so the two sides cannot
// read a message differently. Decoding is strict: a message that is not exactly what its kind
// allows (a missing key, a wrong type, a number out of range, a name too long or with a
// control character, more than 64 KiB) is refused whole; keys it does not know are ignored.

inline constexpr std::size_t kMaxMessageBytes = 64 * 1024;
inline constexpr int kMessageVersion = 1;
// As many characters as a name field of the main menu takes.
inline constexpr int kMaxNameCodePoints = 12;
// Events in one sync reply at most; the device asks again from the last one.
inline constexpr std::size_t kSyncPage = 500;

enum class SeatKind : std::uint8_t { Person, Friend, Computer, Empty };

[[nodiscard]] std::string_view SeatKindName(SeatKind kind);
[[nodiscard]] std::optional<SeatKind> SeatKindFromName(std::string_view name);

// Whether `name` may stand for a seat: valid UTF-8, at most kMaxNameCodePoints characters, no
// control character.
[[nodiscard]] bool IsSeatName(std::string_view name);

// Requests on lobby.host and lobby.join.
struct HostRequest {
  rules::PerSeat<SeatKind> seats{};
  rules::PerSeat<std::string> names;
  int level = 0;
  std::string device;  // the device's nkey public key ("U...")
  std::string box;     // base64 of the X25519 public key the reply is sealed to
};
struct JoinRequest {
  std::string code;
  std::string name;
  std::string device;
  std::string box;
};

// The reply to either, as it travels: sealed when it grants a room, plain when it refuses.
struct LobbyWireReply {
  bool ok = false;
  std::string error;   // refused: unknownCode, roomFull, started, badRequest
  std::string sealed;  // granted: base64 of the nonce and the box
  std::string from;    // granted: base64 of the referee's X25519 public key for this reply
};
// What a sealed reply holds.
struct LobbyGrant {
  std::string code;
  std::string deviceId;
  std::vector<int> seats;
  std::string jwt;
};

inline constexpr std::string_view kUnknownCode = "unknownCode";
inline constexpr std::string_view kRoomFull = "roomFull";
inline constexpr std::string_view kStarted = "started";
inline constexpr std::string_view kBadRequest = "badRequest";

// An act on room.<CODE>.act.<SEAT>, or on room.<CODE>.ctl (Start and Close).
struct Act {
  enum class Kind : std::uint8_t { Throw, Move, Back, Start, Close };
  Kind kind = Kind::Throw;
  int token = -1;  // Move
  std::int64_t after = 0;
};

struct SyncRequest {
  std::int64_t after = 0;
};

// A seat as the lobby shows it.
struct LobbySeat {
  SeatKind kind = SeatKind::Empty;
  std::string name;
  std::string device;  // "" while a friend's seat is open

  friend bool operator==(const LobbySeat&, const LobbySeat&) = default;
};

// One numbered event on room.<CODE>.ev; only the fields of its kind mean anything.
struct Event {
  enum class Kind : std::uint8_t {
    Lobby,
    Joined,
    Started,
    Thrown,
    Moved,
    TimedOut,
    ToComputer,
    BackToPerson,
    Won,
    Closed,
  };
  std::int64_t n = 0;
  Kind kind = Kind::Lobby;
  // Lobby
  std::vector<LobbySeat> seats;
  // Lobby, Started
  int level = 0;
  // Joined, Thrown, Moved, TimedOut, ToComputer, BackToPerson, Won
  int seat = -1;
  // Joined
  std::string name;
  std::string device;
  // Started: the kinds are Person, Computer or Empty now
  rules::PerSeat<SeatKind> kinds{};
  rules::PerSeat<std::string> names;
  int first = 0;
  std::string seedHash;
  int turnSeconds = 0;
  // Thrown
  int face = 0;
  std::vector<int> movable;
  // Moved
  int token = -1;
  // Won: the room's seed in hex, for anyone to replay the match
  std::string seed;
  // Closed
  std::string reason;

  friend bool operator==(const Event&, const Event&) = default;
};

inline constexpr std::string_view kHostLeft = "hostLeft";

struct SyncReply {
  std::vector<Event> events;
};

[[nodiscard]] std::string Encode(const HostRequest& request);
[[nodiscard]] std::string Encode(const JoinRequest& request);
[[nodiscard]] std::string Encode(const LobbyWireReply& reply);
[[nodiscard]] std::string Encode(const LobbyGrant& grant);
[[nodiscard]] std::string Encode(const Act& act);
[[nodiscard]] std::string Encode(const SyncRequest& request);
[[nodiscard]] std::string Encode(const Event& event);
[[nodiscard]] std::string Encode(const SyncReply& reply);

[[nodiscard]] std::optional<HostRequest> DecodeHostRequest(std::string_view text);
[[nodiscard]] std::optional<JoinRequest> DecodeJoinRequest(std::string_view text);
[[nodiscard]] std::optional<LobbyWireReply> DecodeLobbyWireReply(std::string_view text);
[[nodiscard]] std::optional<LobbyGrant> DecodeLobbyGrant(std::string_view text);
// An act of a seat (Throw, Move, Back) or of the host (Start, Close): `control` says which
// subject it came on, and the other kinds are refused there.
[[nodiscard]] std::optional<Act> DecodeAct(std::string_view text, bool control);
[[nodiscard]] std::optional<SyncRequest> DecodeSyncRequest(std::string_view text);
[[nodiscard]] std::optional<Event> DecodeEvent(std::string_view text);
[[nodiscard]] std::optional<SyncReply> DecodeSyncReply(std::string_view text);

}  // namespace homeward::net
