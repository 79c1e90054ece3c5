#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/connector.h"
#include "net/device_keys.h"
#include "net/room_messages.h"
#include "net/transport.h"

namespace homeward::net {

// What a device keeps in its store to come back to its room after a restart: the room, its id
// and seats there, its credentials (the seed is a secret) and the last event it showed.
struct RoomMemory {
  std::string code;
  std::string deviceId;
  std::vector<int> seats;
  std::string jwt;
  std::string seed;
  std::int64_t lastEvent = 0;

  friend bool operator==(const RoomMemory&, const RoomMemory&) = default;
};

// Why a device is not (or no longer) in a room, as the screens tell the player.
enum class RoomProblem : std::uint8_t {
  None,
  NotConfigured,  // no server in the settings
  NoServer,       // no server or no referee answered
  UnknownCode,
  RoomFull,
  Started,   // the match began without this device
  Refused,   // the referee took the request for a bad one
  RoomOver,  // the room this device was in has ended
  HostLeft,
};

// One device's side of a room: it asks the lobby to host or join, opens the sealed reply,
// connects to the room with the credentials it grants, follows the room's events strictly in
// order (dropping any it has, catching up by a sync after a gap or a reconnect) and sends the
// acts of its people with the number of the last event it applied. It gets fresh credentials
// by itself when its connection stays refused, and sends an act again when no event answered
// it for a while. It does no I/O of its own: transports come from the connector, keys from the
// device's keys, the time (real seconds) from the clock. The screens read what it shows, apply
// its events (the lobby's and the start it applies itself) and keep its memory in the store.
// Owned by the game's host for the whole run, it outlives every screen; Poll() runs everything
// and must be called often while a room is open.
class RoomClient {
 public:
  enum class Stage : std::uint8_t {
    Idle,    // no room
    Asking,  // waiting for the lobby's answer
    InRoom,  // granted: connecting, in the lobby or playing
    Over,    // the room has ended or refused the device: Problem() says why, if it failed
  };

  RoomClient(Connector& connector, DeviceKeys& keys, std::function<double()> clock);
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;
  ~RoomClient();

  // Where the lobby is: nats:// URLs and the lobby's creds text, from the settings.
  void Configure(std::vector<std::string> servers, std::string lobbyCreds);
  [[nodiscard]] bool Configured() const { return !servers_.empty() && !lobbyCreds_.empty(); }

  // A new room with these seats (person: played here, with its name; friend: kept for a friend
  // who joins; at least one person and two seats in play) and the computer's level.
  void Host(const rules::PerSeat<SeatKind>& seats, const rules::PerSeat<std::string>& names,
            int level);
  // A friend's seat in the room of a code as the player typed it.
  void Join(std::string_view typedCode, std::string_view name);
  // Back to the room of a stored memory: its events up to the last one shown are caught up
  // again, for the screens to show at once.
  void Resume(const RoomMemory& memory);
  // Out of the room: the host's leaving closes it for everyone. The memory goes.
  void Leave();
  // Away from the room for now (back to the main menu): the connections go, the memory stays
  // in the store for a later Resume.
  void Suspend();
  // Back to no room after the screens have shown how a room ended.
  void Clear();

  void Poll();
  // Real seconds until the client needs a Poll for a timer of its own (a request's timeout, an
  // act to send again), or nothing when only arrivals can change it.
  [[nodiscard]] std::optional<double> SecondsToNextCheck() const;

  [[nodiscard]] Stage CurrentStage() const { return stage_; }
  [[nodiscard]] RoomProblem Problem() const { return problem_; }
  // In a room, whether its connection is down and coming back by itself.
  [[nodiscard]] bool Reconnecting() const;
  [[nodiscard]] const std::string& Code() const { return memory_.code; }
  [[nodiscard]] const std::string& DeviceId() const { return memory_.deviceId; }
  [[nodiscard]] const std::vector<int>& Seats() const { return memory_.seats; }
  [[nodiscard]] bool HoldsSeat(int seat) const;
  [[nodiscard]] bool IsHost() const { return memory_.deviceId == "d0"; }

  // The lobby as its events tell it: every seat, and the computer's level.
  [[nodiscard]] const std::vector<LobbySeat>& LobbySeats() const { return lobbySeats_; }
  [[nodiscard]] int Level() const { return level_; }
  // The start of the match, once it has come (and been applied).
  [[nodiscard]] const std::optional<Event>& StartedEvent() const { return started_; }

  // Every event of the room received so far, event n at n - 1.
  [[nodiscard]] const std::vector<Event>& Log() const { return log_; }
  // The number of the last event applied.
  [[nodiscard]] std::int64_t Applied() const { return memory_.lastEvent; }
  // Whether every event applied before a resume has come back: only then can the screens
  // rebuild what they showed.
  [[nodiscard]] bool CaughtUp() const {
    return static_cast<std::int64_t>(log_.size()) >= memory_.lastEvent;
  }
  // The next event to apply, when it has arrived.
  [[nodiscard]] const Event* Next() const;
  // The screens have applied Next().
  void Take();
  // Events that came twice and were dropped, and the gaps a sync filled.
  [[nodiscard]] int Duplicates() const { return duplicates_; }
  [[nodiscard]] int Gaps() const { return gaps_; }

  // The acts of this device's people; each goes only for a seat it holds, with the number of
  // the last event applied.
  void Throw(int seat);
  void Move(int seat, int token);
  void Back(int seat);
  // The host starts the match.
  void Start();

  // What to keep in the store, nothing while no room is to be kept; the revision counts every
  // change, so that the screens write only what changed.
  [[nodiscard]] std::optional<RoomMemory> Memory() const;
  [[nodiscard]] std::uint64_t MemoryRevision() const { return memoryRevision_; }

  // True the first time it is asked in a run, for the main menu: a restarted game goes back to
  // the room its store keeps once, not each time the player comes back to the menu.
  [[nodiscard]] bool FirstLookAtStore() { return !std::exchange(lookedAtStore_, true); }

  // Where the client says what went wrong on the way (never a seed or a key).
  void SetLog(std::function<void(std::string_view)> log) { logLine_ = std::move(log); }

 private:
  enum class Asked : std::uint8_t { Host, Join, Regrant };
  struct SentAct {
    std::string subject;
    Act act;
    double at = 0;
  };

  void Reset();
  void Fail(RoomProblem problem);
  void Ask(Asked kind, std::string_view subject, std::string payload);
  void OnLobbyReply(const std::optional<std::string>& reply, TransportError error);
  void Granted(const LobbyGrant& grant);
  void ConnectRoom();
  void Sync();
  void Receive(const Event& event);
  void ApplyOwn();
  void Send(int seat, Act act);
  void PollAsking(double now);
  void PollRoom(double now);
  void Note(std::string_view line) const;
  void Changed() { ++memoryRevision_; }

  Connector& connector_;
  DeviceKeys& keys_;
  std::function<double()> clock_;
  std::function<void(std::string_view)> logLine_;
  std::vector<std::string> servers_;
  std::string lobbyCreds_;

  Stage stage_ = Stage::Idle;
  RoomProblem problem_ = RoomProblem::None;
  RoomMemory memory_;
  bool kept_ = false;  // the memory is one to keep in the store
  std::uint64_t memoryRevision_ = 0;
  std::optional<DeviceKey> key_;

  // The lobby: one question at a time, on a connection of its own that goes with the answer.
  std::unique_ptr<Transport> lobby_;
  Asked asked_ = Asked::Host;
  std::string askSubject_;
  std::string askPayload_;
  double askedAt_ = 0;
  bool requestSent_ = false;
  bool dropLobby_ = false;
  double lastRegrant_ = -1e9;

  std::unique_ptr<Transport> room_;
  std::unique_ptr<Transport> retired_;  // a room connection replaced inside its own callback
  SubscriptionId events_ = 0;
  double roomSince_ = 0;  // when the connection was made, or was last up
  bool wasConnected_ = false;
  bool everConnected_ = false;
  bool syncing_ = false;
  bool behind_ = true;  // a sync is due: at the start, after a gap, after a reconnect
  double nextSync_ = 0;
  int failedSyncs_ = 0;
  std::optional<SentAct> sent_;

  std::vector<Event> log_;
  std::vector<LobbySeat> lobbySeats_;
  int level_ = 0;
  std::optional<Event> started_;
  int duplicates_ = 0;
  int gaps_ = 0;
  bool lookedAtStore_ = false;
};

}  // namespace homeward::net
