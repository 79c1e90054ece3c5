#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace homeward::net {

// Whether `subject` (plain tokens) falls under `pattern`, as NATS matches them: `*` stands for
// one token, a final `>` for one or more.
[[nodiscard]] bool SubjectMatches(std::string_view pattern, std::string_view subject);

// Whether `subject` is a subject a message can be published on: dot-separated tokens that are
// not empty and hold no space, no wildcard and no control character.
[[nodiscard]] bool IsPublishSubject(std::string_view subject);

// The subjects of the lobby and of one room, built and read in one place.
inline constexpr std::string_view kLobbyHostSubject = "lobby.host";
inline constexpr std::string_view kLobbyJoinSubject = "lobby.join";
inline constexpr std::string_view kLobbyInboxPrefix = "_INBOX.lobby";
inline constexpr std::string_view kRefereeQueue = "referees";

[[nodiscard]] std::string ActSubject(std::string_view code, int seat);
[[nodiscard]] std::string ControlSubject(std::string_view code);
[[nodiscard]] std::string SyncSubject(std::string_view code, std::string_view device);
[[nodiscard]] std::string EventSubject(std::string_view code);
// The inbox prefix of a device's room credentials; its replies come under it.
[[nodiscard]] std::string RoomInboxPrefix(std::string_view code, std::string_view device);

// A subject under room.<CODE>, taken apart; nothing for any other subject or a malformed one.
struct RoomSubject {
  enum class Kind { Act, Control, Sync, Events };
  Kind kind = Kind::Events;
  std::string code;
  int seat = -1;       // Act
  std::string device;  // Sync
};
[[nodiscard]] std::optional<RoomSubject> ParseRoomSubject(std::string_view subject);

// A device id as the referee hands them out: "d0" to "d3".
[[nodiscard]] bool IsDeviceId(std::string_view device);

}  // namespace homeward::net
