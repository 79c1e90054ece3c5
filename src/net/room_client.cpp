/*
 * Carries one device from a request to the lobby into a room and through the room's numbered
 * events, all driven by Poll(). Host and Join build a request and Ask holds it until PollAsking
 * finds the lobby connected; OnLobbyReply then opens the grant, and Granted and ConnectRoom open
 * the room's own connection. Events from the subscription and from sync pages meet in Receive,
 * which appends to log_ without holes, while memory_.lastEvent is the cursor up to which ApplyOwn
 * or the screens' Take() have applied them. A connection may have to go while its own callback
 * runs, so the lobby's is marked with dropLobby_ and the room's is moved to retired_, and Poll()
 * destroys both later.
 */
#include "net/room_client.h"

#include <algorithm>

#include "net/room_code.h"
#include "net/subject.h"

namespace homeward::net {

namespace {

// How long the lobby's connection may take to come up, and its answer to come back.
constexpr double kConnectSeconds = 5.0;
constexpr double kAskSeconds = 5.0;
// A sync's answer, and the wait before one that got none is asked again.
constexpr double kSyncSeconds = 3.0;
constexpr double kSyncRetrySeconds = 1.0;
// An act that no event answered is sent again after this long: refused if it had arrived.
constexpr double kResendSeconds = 3.0;
// A room connection down this long (its credentials expired, say), or syncs that keep getting
// no answer, send the device back to the lobby for fresh credentials, at most this often.
constexpr double kRegrantAfterSeconds = 6.0;
constexpr int kRegrantAfterSyncs = 3;
constexpr double kRegrantEverySeconds = 8.0;
// While the client waits on something of its own, it wants a Poll this often.
constexpr double kCheckSeconds = 0.25;

// The lobby's events and the start are the client's to apply; the match's are the screens'. A
// close before the start ends the lobby, one after it is shown on the match screen.
bool AppliedByClient(const Event& event, bool started) {
  switch (event.kind) {
    case Event::Kind::Lobby:
    case Event::Kind::Joined:
    case Event::Kind::Started:
      return true;
    case Event::Kind::Closed:
      return !started;
    default:
      return false;
  }
}

}  // namespace

RoomClient::RoomClient(Connector& connector, DeviceKeys& keys, std::function<double()> clock)
    : connector_(connector), keys_(keys), clock_(std::move(clock)) {}

RoomClient::~RoomClient() = default;

void RoomClient::Configure(std::vector<std::string> servers, std::string lobbyCreds) {
  servers_ = std::move(servers);
  lobbyCreds_ = std::move(lobbyCreds);
}

// Lines are dropped until SetLog has given a sink, since calling an empty std::function throws.
void RoomClient::Note(std::string_view line) const {
  if (logLine_) logLine_(line);
}

// Destroys the lobby connection at once, so it must not run inside that connection's callback;
// Fail is used there. The room's connection goes to retired_ and lives until the next Poll().
void RoomClient::Reset() {
  if (room_) retired_ = std::move(room_);
  lobby_.reset();
  dropLobby_ = false;
  stage_ = Stage::Idle;
  problem_ = RoomProblem::None;
  // The revision moves only if a memory was being kept; Suspend clears kept_ first to leave the
  // store as it is.
  if (kept_) Changed();
  kept_ = false;
  memory_ = {};
  key_.reset();
  log_.clear();
  lobbySeats_.clear();
  level_ = 0;
  started_.reset();
  sent_.reset();
  duplicates_ = 0;
  gaps_ = 0;
  syncing_ = false;
  behind_ = true;
  failedSyncs_ = 0;
  everConnected_ = false;
  wasConnected_ = false;
  // Far enough in the past that the first regrant in a room is not held back by
  // kRegrantEverySeconds.
  lastRegrant_ = -1e9;
}

void RoomClient::Fail(RoomProblem problem) {
  problem_ = problem;
  stage_ = Stage::Over;
  if (kept_) Changed();
  kept_ = false;
  sent_.reset();
  if (room_) retired_ = std::move(room_);
  if (lobby_) dropLobby_ = true;
}

void RoomClient::Host(const rules::PerSeat<SeatKind>& seats,
                      const rules::PerSeat<std::string>& names, int level) {
  Reset();
  if (!Configured()) {
    Fail(RoomProblem::NotConfigured);
    return;
  }
  int people = 0;
  int playing = 0;
  HostRequest request;
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    request.seats[seat] = seats[seat];
    people += seats[seat] == SeatKind::Person ? 1 : 0;
    playing += seats[seat] != SeatKind::Empty ? 1 : 0;
    // Only a person's seat here has a name from this device; the rest are named on theirs.
    if (seats[seat] == SeatKind::Person) request.names[seat] = names[seat];
    // A bad name becomes an empty one, which IsSeatName accepts, rather than failing the whole
    // request.
    if (!IsSeatName(request.names[seat])) request.names[seat].clear();
  }
  key_ = keys_.MakeDeviceKey();
  // DecodeHostRequest applies the same counts: one Person and no other seat gives people 1 and
  // playing 1 and is refused, a Person and a Computer give 1 and 2 and pass.
  if (people < 1 || playing < 2 || level < 0 || level > 2 || !key_) {
    Fail(RoomProblem::Refused);
    return;
  }
  request.level = level;
  request.device = key_->publicKey;
  request.box = keys_.BeginSealedReply();
  Ask(Asked::Host, kLobbyHostSubject, Encode(request));
}

void RoomClient::Join(std::string_view typedCode, std::string_view name) {
  Reset();
  if (!Configured()) {
    Fail(RoomProblem::NotConfigured);
    return;
  }
  const std::optional<std::string> code = NormaliseRoomCode(typedCode);
  if (!code) {
    Fail(RoomProblem::UnknownCode);
    return;
  }
  key_ = keys_.MakeDeviceKey();
  if (!IsSeatName(name) || !key_) {
    Fail(RoomProblem::Refused);
    return;
  }
  // Known before the grant, so OnLobbyReply can turn down a grant for another room; a host's stays
  // empty until its room has a code.
  memory_.code = *code;
  Ask(Asked::Join, kLobbyJoinSubject,
      Encode(JoinRequest{*code, std::string(name), key_->publicKey, keys_.BeginSealedReply()}));
}

void RoomClient::Resume(const RoomMemory& memory) {
  Reset();
  memory_ = memory;
  // Set without Changed(), as the store already holds this memory, and before the check below, so
  // that a Fail there also counts as a change.
  kept_ = true;
  if (!Configured()) {
    Fail(RoomProblem::NotConfigured);
    return;
  }
  // Set before ConnectRoom, which may Fail and set Stage::Over; the other order would overwrite
  // that.
  stage_ = Stage::InRoom;
  ConnectRoom();
}

void RoomClient::Leave() {
  // A host who leaves ends the room for everyone, whatever it saw last.
  if (room_ && IsHost() && stage_ == Stage::InRoom) {
    room_->Publish(ControlSubject(memory_.code),
                   Encode(Act{Act::Kind::Close, -1, memory_.lastEvent}));
  }
  Reset();
}

void RoomClient::Suspend() {
  // Not a change of what the store keeps.
  kept_ = false;
  Reset();
}

void RoomClient::Clear() {
  Reset();
}

void RoomClient::Ask(Asked kind, std::string_view subject, std::string payload) {
  lobby_ = connector_.Connect({servers_, lobbyCreds_, {}, {}, {}});
  if (!lobby_) {
    if (kind != Asked::Regrant) Fail(RoomProblem::NotConfigured);
    return;
  }
  if (kind != Asked::Regrant) stage_ = Stage::Asking;
  asked_ = kind;
  askSubject_ = std::string(subject);
  askPayload_ = std::move(payload);
  askedAt_ = clock_();
  requestSent_ = false;
  dropLobby_ = false;
}

// Handles the answer, or its absence, to the one pending question. It may run inside lobby_'s own
// callback, so the connection is only marked to go. For a regrant, a missing or unreadable answer
// changes nothing, but a plain refusal ends the room.
void RoomClient::OnLobbyReply(const std::optional<std::string>& reply, TransportError error) {
  dropLobby_ = true;
  const bool regrant = asked_ == Asked::Regrant;
  if (!reply) {
    // A device already in its room only tries again later; one asking to come in is told.
    if (!regrant) {
      Note(error == TransportError::NoResponders ? "no referee serves the lobby"
                                                 : "the lobby did not answer");
      Fail(RoomProblem::NoServer);
    }
    return;
  }
  const std::optional<LobbyWireReply> wire = DecodeLobbyWireReply(*reply);
  if (!wire) {
    Note("the lobby's answer does not read");
    if (!regrant) Fail(RoomProblem::Refused);
    return;
  }
  if (!wire->ok) {
    if (wire->error == kUnknownCode) {
      Fail(regrant ? RoomProblem::RoomOver : RoomProblem::UnknownCode);
    } else if (wire->error == kRoomFull) {
      Fail(RoomProblem::RoomFull);
    } else if (wire->error == kStarted) {
      Fail(regrant ? RoomProblem::RoomOver : RoomProblem::Started);
    } else {
      Fail(RoomProblem::Refused);
    }
    return;
  }
  const std::optional<std::string> plain = keys_.OpenSealedReply(wire->sealed, wire->from);
  const std::optional<LobbyGrant> grant = plain ? DecodeLobbyGrant(*plain) : std::nullopt;
  // memory_.code is empty for a host's request, where any well-formed code will do; a join or a
  // regrant must get its own room back.
  if (!grant || !IsRoomCode(grant->code) || !IsDeviceId(grant->deviceId) ||
      (!memory_.code.empty() && grant->code != memory_.code)) {
    Note("the lobby's grant does not open or does not read");
    if (!regrant) Fail(RoomProblem::Refused);
    return;
  }
  Granted(*grant);
}

void RoomClient::Granted(const LobbyGrant& grant) {
  // A regrant was asked with the public key of memory_.seed, so the seed, the id and the cursor
  // stay and only the seats and the jwt are renewed. key_ must not be read then: after a Resume it
  // is empty.
  if (asked_ != Asked::Regrant) {
    memory_.code = grant.code;
    memory_.deviceId = grant.deviceId;
    memory_.seed = key_->seed;
    memory_.lastEvent = 0;
  }
  memory_.seats = grant.seats;
  memory_.jwt = grant.jwt;
  kept_ = true;
  Changed();
  stage_ = Stage::InRoom;
  ConnectRoom();
}

void RoomClient::ConnectRoom() {
  if (room_) retired_ = std::move(room_);
  room_ = connector_.Connect(
      {servers_, {}, memory_.jwt, memory_.seed, RoomInboxPrefix(memory_.code, memory_.deviceId)});
  if (!room_) {
    Fail(RoomProblem::Refused);
    return;
  }
  events_ = room_->Subscribe(EventSubject(memory_.code),
                             [this](std::string_view, std::string_view payload) {
                               const std::optional<Event> event = DecodeEvent(payload);
                               if (!event) {
                                 Note("an event of the room does not read");
                                 return;
                               }
                               Receive(*event);
                             });
  roomSince_ = clock_();
  wasConnected_ = false;
  syncing_ = false;
  behind_ = true;
  nextSync_ = 0;
  failedSyncs_ = 0;
}

// Asks from the end of log_, not from the cursor: with 40 events held the page should begin at 41,
// and after a Resume, with log_ empty, the room is fetched again from event 1.
void RoomClient::Sync() {
  syncing_ = true;
  room_->Request(SyncSubject(memory_.code, memory_.deviceId),
                 Encode(SyncRequest{static_cast<std::int64_t>(log_.size())}), kSyncSeconds,
                 [this](std::optional<std::string> reply, TransportError) {
                   syncing_ = false;
                   const std::optional<SyncReply> page =
                       reply ? DecodeSyncReply(*reply) : std::nullopt;
                   if (!page) {
                     ++failedSyncs_;
                     nextSync_ = clock_() + kSyncRetrySeconds;
                     return;
                   }
                   failedSyncs_ = 0;
                   // Cleared before the events are taken, because Receive sets it again if the
                   // page leaves a gap.
                   behind_ = false;
                   for (const Event& event : page->events) Receive(event);
                   // A full page has more behind it.
                   if (page->events.size() >= kSyncPage) behind_ = true;
                 });
}

// Keeps event n at log_[n - 1]. With 5 events held, 5 is a duplicate, 6 is appended and 8 is a
// gap: 8 is dropped, not stored, and has to come again by a sync, after 6 and 7.
void RoomClient::Receive(const Event& event) {
  if (stage_ != Stage::InRoom) return;
  const auto have = static_cast<std::int64_t>(log_.size());
  if (event.n <= have) {
    ++duplicates_;
    return;
  }
  if (event.n != have + 1) {
    ++gaps_;
    behind_ = true;
    return;
  }
  log_.push_back(event);
  switch (event.kind) {
    case Event::Kind::Lobby:
      lobbySeats_ = event.seats;
      level_ = event.level;
      break;
    case Event::Kind::Joined:
      if (event.seat >= 0 && static_cast<std::size_t>(event.seat) < lobbySeats_.size()) {
        lobbySeats_[static_cast<std::size_t>(event.seat)].name = event.name;
        lobbySeats_[static_cast<std::size_t>(event.seat)].device = event.device;
      }
      break;
    case Event::Kind::Started:
      started_ = event;
      break;
    default:
      break;
  }
  ApplyOwn();
}

void RoomClient::ApplyOwn() {
  while (const Event* next = Next()) {
    if (!AppliedByClient(*next, started_.has_value())) return;
    const bool closed = next->kind == Event::Kind::Closed;
    memory_.lastEvent = next->n;
    Changed();
    if (closed) {
      Fail(RoomProblem::HostLeft);
      return;
    }
  }
}

// Event numbers count from 1 and log_ from 0, so the cursor is itself the index of the next event:
// lastEvent 7 points at event 8. The pointer goes into log_, and the next event received may move
// the storage under it.
const Event* RoomClient::Next() const {
  if (stage_ != Stage::InRoom) return nullptr;
  const auto index = static_cast<std::size_t>(memory_.lastEvent);
  return index < log_.size() ? &log_[index] : nullptr;
}

void RoomClient::Take() {
  const Event* next = Next();
  if (next == nullptr) return;
  const Event::Kind kind = next->kind;
  memory_.lastEvent = next->n;
  Changed();
  if (kind == Event::Kind::Closed) {
    Fail(RoomProblem::HostLeft);
  } else if (kind == Event::Kind::Won) {
    // Nothing more to come back to: the room is over for this device.
    stage_ = Stage::Over;
    kept_ = false;
    sent_.reset();
    if (room_) retired_ = std::move(room_);
  }
}

bool RoomClient::HoldsSeat(int seat) const {
  return std::find(memory_.seats.begin(), memory_.seats.end(), seat) != memory_.seats.end();
}

bool RoomClient::Reconnecting() const {
  return stage_ == Stage::InRoom && room_ && room_->State() != ConnectionState::Connected;
}

// A negative seat means the host's control subject. Only the newest act is held for sending again;
// it replaces an earlier one still unanswered.
void RoomClient::Send(int seat, Act act) {
  if (!room_ || stage_ != Stage::InRoom) return;
  act.after = memory_.lastEvent;
  const std::string subject =
      seat < 0 ? ControlSubject(memory_.code) : ActSubject(memory_.code, seat);
  room_->Publish(subject, Encode(act));
  sent_ = SentAct{subject, act, clock_()};
}

void RoomClient::Throw(int seat) {
  if (HoldsSeat(seat)) Send(seat, Act{Act::Kind::Throw, -1, 0});
}

void RoomClient::Move(int seat, int token) {
  if (HoldsSeat(seat) && token >= 0 && token < rules::kTokens) {
    Send(seat, Act{Act::Kind::Move, token, 0});
  }
}

void RoomClient::Back(int seat) {
  if (HoldsSeat(seat)) Send(seat, Act{Act::Kind::Back, -1, 0});
}

void RoomClient::Start() {
  if (IsHost() && !started_) Send(-1, Act{Act::Kind::Start, -1, 0});
}

std::optional<RoomMemory> RoomClient::Memory() const {
  if (!kept_) return std::nullopt;
  return memory_;
}

void RoomClient::PollAsking(double now) {
  lobby_->Poll();
  // The Poll above may have run OnLobbyReply; once the request is out, its own timeout ends the
  // wait.
  if (dropLobby_ || requestSent_) return;
  if (lobby_->State() == ConnectionState::Connected) {
    requestSent_ = true;
    lobby_->Request(askSubject_, askPayload_, kAskSeconds,
                    [this](std::optional<std::string> reply, TransportError error) {
                      OnLobbyReply(reply, error);
                    });
  } else if (now - askedAt_ >= kConnectSeconds) {
    OnLobbyReply(std::nullopt, TransportError::NotConnected);
  }
}

void RoomClient::PollRoom(double now) {
  room_->Poll();
  // An event handled in that Poll may have ended the room and moved room_ away.
  if (!room_) return;
  const bool connected = room_->State() == ConnectionState::Connected;
  if (connected) {
    roomSince_ = now;
    everConnected_ = true;
    // Whatever was published while the connection was down is caught up from the last event.
    if (!wasConnected_) behind_ = true;
  }
  wasConnected_ = connected;
  if (connected && behind_ && !syncing_ && now >= nextSync_) Sync();

  const bool regrantDue = (!connected && now - roomSince_ >= kRegrantAfterSeconds) ||
                          (connected && failedSyncs_ >= kRegrantAfterSyncs);
  // Down since second 100, the room is due at 106; if the lobby was last asked at 102, this waits
  // until 110.
  if (regrantDue && !lobby_ && now - lastRegrant_ >= kRegrantEverySeconds) {
    const std::optional<std::string> publicKey = keys_.PublicKeyOf(memory_.seed);
    if (publicKey) {
      lastRegrant_ = now;
      failedSyncs_ = 0;
      Note("asking the lobby for the room's credentials again");
      Ask(Asked::Regrant, kLobbyJoinSubject,
          Encode(JoinRequest{memory_.code, "", *publicKey, keys_.BeginSealedReply()}));
    }
  }

  if (sent_ && connected) {
    // Any event newer than the act settles it: sent after event 12, it is dropped once log_ holds
    // 13. A repeat keeps its old number.
    if (static_cast<std::int64_t>(log_.size()) > sent_->act.after) {
      sent_.reset();
    } else if (now - sent_->at >= kResendSeconds) {
      room_->Publish(sent_->subject, Encode(sent_->act));
      sent_->at = now;
    }
  }
}

// Must be called from outside the transports' callbacks, as the retired connection is destroyed
// first thing. The lobby comes before the room, so a room just granted is polled in the same call.
void RoomClient::Poll() {
  retired_.reset();
  const double now = clock_();
  if (lobby_ && !dropLobby_) PollAsking(now);
  if (room_) PollRoom(now);
  if (dropLobby_) {
    lobby_.reset();
    dropLobby_ = false;
  }
}

std::optional<double> RoomClient::SecondsToNextCheck() const {
  if (lobby_) return kCheckSeconds;
  if (room_ && (room_->State() != ConnectionState::Connected || behind_ || syncing_ || sent_)) {
    return kCheckSeconds;
  }
  return std::nullopt;
}

}  // namespace homeward::net
