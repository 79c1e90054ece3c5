#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/room_match.h"
#include "net/room_messages.h"

namespace homeward::net {

enum class RoomPhase : std::uint8_t { Lobby, Playing, Won, Closed };

// One seat of a room. A friend's seat is open until a device joins it; at the start every seat
// with a device is a person's and every open one the computer's.
struct RoomSeat {
  SeatKind kind = SeatKind::Empty;
  std::string name;
  std::string device;       // the id of the device that holds it, "" for none
  int timeouts = 0;         // throws in a row the computer played for its absent person
  bool handedOver = false;  // the computer plays it until its person is back

  friend bool operator==(const RoomSeat&, const RoomSeat&) = default;
};

// A device in a room: its id and the nkey its credentials are bound to.
struct RoomDevice {
  std::string id;
  std::string key;

  friend bool operator==(const RoomDevice&, const RoomDevice&) = default;
};

// What the room waits for, and until when.
enum class RoomStage : std::uint8_t {
  None,   // nothing: the lobby, or the match is over
  Throw,  // the seat to play throws
  Move,   // the seat to play chooses a token
};

// What a join gave, or why it gave nothing.
struct JoinOutcome {
  std::string error;  // kUnknownCode and the others; "" when the device has a seat
  std::string deviceId;
  std::vector<int> seats;
  std::vector<Event> events;  // the joined event; none when the device was there already
};

// What an act did: its events, or why it was refused (and then nothing changed).
struct ActOutcome {
  std::vector<Event> events;
  std::string refused;
};

// One room as its referee holds it: lobby, seats, devices, the match, the generator and the
// timers, with the current time (unix milliseconds) passed into every operation. It does no
// I/O: the referee hands it what arrives and publishes the events it returns, numbered in
// order. Plain data: its snapshot is all of it, so any referee can pick the room up.
class Room {
 public:
  std::string code;
  RoomPhase phase = RoomPhase::Lobby;
  rules::PerSeat<RoomSeat> seats;
  std::vector<RoomDevice> devices;  // the host first
  int level = 0;
  int turnSeconds = 30;
  std::int64_t lastEvent = 0;
  // The seed in hex and its SHA-256: the seed is kept from every device until the end.
  std::string seed;
  std::string seedHash;
  rules::ReplayRandom::State random{};
  RoomMatch match;
  RoomStage stage = RoomStage::None;
  std::int64_t dueAt = 0;          // when the computer acts or the person's time runs out
  std::int64_t lobbyUntil = 0;     // a lobby never started closes then
  bool computerThisThrow = false;  // a person's time ran out: the computer plays this throw

  // A new room in its lobby, and its first event. The request must have passed its decoding.
  [[nodiscard]] static Room Host(std::string_view code, const HostRequest& request,
                                 const RoomSeed& seed, std::string_view seedHash, int turnSeconds,
                                 std::int64_t now, std::vector<Event>& events);

  // A device asks for a friend's seat; the same device asking again gets its seat back.
  [[nodiscard]] JoinOutcome Join(std::string_view name, std::string_view key);
  // The seats a device holds, and whether it is the host's.
  [[nodiscard]] std::vector<int> SeatsOf(std::string_view device) const;
  [[nodiscard]] bool IsHost(std::string_view device) const;

  // An act on a seat's subject, or on the host's control subject (seat -1).
  [[nodiscard]] ActOutcome Act(int seat, const net::Act& act, std::int64_t now);
  // Whatever is due by `now`: the computer's acts, the turn timer running out, a lobby left
  // too long.
  [[nodiscard]] std::vector<Event> Advance(std::int64_t now);
  // Whether the room still plays (a lobby or a match under way).
  [[nodiscard]] bool Live() const {
    return phase == RoomPhase::Lobby || phase == RoomPhase::Playing;
  }

  friend bool operator==(const Room&, const Room&) = default;

 private:
  [[nodiscard]] bool ComputerPlays(int seat) const;
  void BeginTurn(std::int64_t at);
  void BeginStage(RoomStage next, std::int64_t at);
  void Emit(std::vector<Event>& events, Event event);
  void ThrowNow(std::int64_t at, std::vector<Event>& events);
  void MoveNow(int token, std::int64_t at, std::vector<Event>& events);
  void PlayComputerStep(std::int64_t at, std::vector<Event>& events);
  void TimeOut(std::int64_t at, std::vector<Event>& events);
  void GiveBack(std::string_view device, std::int64_t now, std::vector<Event>& events);
  [[nodiscard]] ActOutcome Control(const net::Act& act, std::int64_t now);
};

// The hex text of bytes, as the events carry seeds and hashes.
[[nodiscard]] std::string HexOf(const std::uint8_t* bytes, std::size_t size);

}  // namespace homeward::net
