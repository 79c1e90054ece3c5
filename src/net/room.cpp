/*
 * Runs one room as a state machine whose only clock is the time passed in. Host opens the lobby,
 * Join fills the friends' seats and Control starts or closes the room. From then on Act, for
 * people, and Advance, for whatever is due, both play through ThrowNow and MoveNow, which record
 * events and set the next stage and its deadline. The generator's state is stored back after each
 * use, so a copy of the room continues the same sequence. Act does not look at dueAt: a deadline
 * takes effect only when Advance runs.
 */
#include "net/room.h"

#include "net/room_pacing.h"

namespace homeward::net {

std::string HexOf(const std::uint8_t* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

// Every person's seat in the request goes to the host's own device, while a friend's seat keeps an
// empty device, which is what Join looks for. The stage stays None, so only lobbyUntil is running.
Room Room::Host(std::string_view code, const HostRequest& request, const RoomSeed& seed,
                std::string_view seedHash, int turnSeconds, std::int64_t now,
                std::vector<Event>& events) {
  Room room;
  room.lobbyUntil = now + kLobbyLifetime;
  room.code = std::string(code);
  room.level = request.level;
  room.turnSeconds = turnSeconds;
  room.seed = HexOf(seed.data(), seed.size());
  room.seedHash = std::string(seedHash);
  room.random = RandomFromSeed(seed).CurrentState();
  // The host has to be the first entry: IsHost compares with the front, and Join numbers later
  // devices by the size of this list.
  room.devices.push_back({"d0", request.device});
  Event lobby;
  lobby.kind = Event::Kind::Lobby;
  lobby.level = request.level;
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    RoomSeat& roomSeat = room.seats[seat];
    roomSeat.kind = request.seats[seat];
    if (roomSeat.kind == SeatKind::Person) {
      roomSeat.name = request.names[seat];
      roomSeat.device = "d0";
    }
    lobby.seats.push_back({roomSeat.kind, roomSeat.name, roomSeat.device});
  }
  room.Emit(events, std::move(lobby));
  return room;
}

void Room::Emit(std::vector<Event>& events, Event event) {
  // lastEvent starts at 0, so the lobby event is number 1 and the numbers run on without gaps.
  event.n = ++lastEvent;
  events.push_back(std::move(event));
}

std::vector<int> Room::SeatsOf(std::string_view device) const {
  std::vector<int> held;
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    // The empty check keeps an open seat from matching an empty device id.
    if (!seats[seat].device.empty() && seats[seat].device == device) held.push_back(seat);
  }
  return held;
}

bool Room::IsHost(std::string_view device) const {
  return !devices.empty() && devices.front().id == device;
}

// The key is looked up before the phase, so a device already in the room gets its id and seats
// again without a new event, and the name it sends this time is ignored.
JoinOutcome Room::Join(std::string_view name, std::string_view key) {
  JoinOutcome outcome;
  for (const RoomDevice& device : devices) {
    if (device.key != key) continue;
    // A device whose reply was lost asks again: it gets what it has, even once play began.
    if (!Live()) break;
    outcome.deviceId = device.id;
    outcome.seats = SeatsOf(device.id);
    return outcome;
  }
  // A known device of a finished room also arrives here, through the break above, and is refused
  // like a newcomer.
  if (phase != RoomPhase::Lobby) {
    outcome.error = std::string(kStarted);
    return outcome;
  }
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    RoomSeat& roomSeat = seats[seat];
    if (roomSeat.kind != SeatKind::Friend || !roomSeat.device.empty()) continue;
    // Nothing here removes a device, so the size is a fresh number: with only the host's "d0"
    // present, the first friend becomes "d1".
    const std::string id = "d" + std::to_string(devices.size());
    devices.push_back({id, std::string(key)});
    roomSeat.device = id;
    roomSeat.name = std::string(name);
    Event joined;
    joined.kind = Event::Kind::Joined;
    joined.seat = seat;
    joined.name = roomSeat.name;
    joined.device = id;
    Emit(outcome.events, std::move(joined));
    outcome.deviceId = id;
    outcome.seats = {seat};
    return outcome;
  }
  outcome.error = std::string(kRoomFull);
  return outcome;
}

bool Room::ComputerPlays(int seat) const {
  return seats[seat].kind == SeatKind::Computer || seats[seat].handedOver ||
         (seat == match.Seat() && computerThisThrow);
}

void Room::BeginTurn(std::int64_t at) {
  // This has to be cleared before BeginStage, which asks ComputerPlays whose deadline to set; left
  // standing, it would hand the next person's throw to the computer as well.
  computerThisThrow = false;
  BeginStage(RoomStage::Throw, at);
}

void Room::BeginStage(RoomStage next, std::int64_t at) {
  stage = next;
  if (ComputerPlays(match.Seat())) {
    dueAt = at + (next == RoomStage::Throw ? kComputerThrowMs : kComputerMoveMs);
  } else {
    // The count starts at the time given, which may lie ahead of now while the dice are shown:
    // with 30 turn seconds the deadline is 30000 ms after it. Widening before the product avoids
    // int overflow.
    dueAt = at + std::int64_t{turnSeconds} * 1000;
  }
}

void Room::ThrowNow(std::int64_t at, std::vector<Event>& events) {
  rules::ReplayRandom draws = rules::ReplayRandom::FromState(random);
  // Read before the throw, because the match may pass the turn on during it and the event must
  // name the seat that threw.
  const int thrower = match.Seat();
  const rules::ThrowOutcome outcome = match.Throw(at, draws);
  random = draws.CurrentState();
  Event thrown;
  thrown.kind = Event::Kind::Thrown;
  thrown.seat = thrower;
  thrown.face = outcome.face;
  thrown.movable = outcome.movable.ToVector();
  Emit(events, std::move(thrown));
  if (match.AwaitingMove()) {
    // BeginStage rather than BeginTurn, so computerThisThrow survives: when a throw timed out, the
    // computer makes the move that follows too.
    BeginStage(RoomStage::Move, at + kDiceShowMs);
  } else {
    BeginTurn(at + kDiceShowMs + kNoMoveMs + (outcome.again ? kNoMoveSixMs : 0));
  }
}

void Room::MoveNow(int token, std::int64_t at, std::vector<Event>& events) {
  const int mover = match.Seat();
  const int face = match.turn.dice;
  const rules::MoveResult result = match.Move(token, at).result;
  Event moved;
  moved.kind = Event::Kind::Moved;
  moved.seat = mover;
  moved.token = token;
  Emit(events, std::move(moved));
  if (!result.won) {
    BeginTurn(at + HandOverMs(face, result));
    return;
  }
  // Leaving Playing is what ends the loop in Advance. The winning event then reveals the seed,
  // whose hash the start event carried.
  phase = RoomPhase::Won;
  stage = RoomStage::None;
  dueAt = 0;
  Event won;
  won.kind = Event::Kind::Won;
  won.seat = mover;
  won.seed = seed;
  Emit(events, std::move(won));
}

// Plays a single step, a throw or a move; the next one waits for its own deadline. The choice of a
// token draws from the same generator as the dice, so its state must be stored back too.
void Room::PlayComputerStep(std::int64_t at, std::vector<Event>& events) {
  if (stage == RoomStage::Throw) {
    ThrowNow(at, events);
    return;
  }
  rules::ReplayRandom draws = rules::ReplayRandom::FromState(random);
  const int token = match.ComputerChoice(level, draws);
  random = draws.CurrentState();
  MoveNow(token, at, events);
}

void Room::TimeOut(std::int64_t at, std::vector<Event>& events) {
  const int seat = match.Seat();
  Event timedOut;
  timedOut.kind = Event::Kind::TimedOut;
  timedOut.seat = seat;
  Emit(events, std::move(timedOut));
  computerThisThrow = true;
  // Timeouts of 1 and 2 cost the person just that throw; the third hands the seat over until
  // GiveBack. A late throw and its move count once, since the computer plays both.
  if (++seats[seat].timeouts >= 3) {
    seats[seat].timeouts = 0;
    seats[seat].handedOver = true;
    Event handed;
    handed.kind = Event::Kind::ToComputer;
    handed.seat = seat;
    Emit(events, std::move(handed));
  }
  PlayComputerStep(at, events);
}

std::vector<Event> Room::Advance(std::int64_t now) {
  std::vector<Event> events;
  if (phase == RoomPhase::Lobby && now >= lobbyUntil) {
    phase = RoomPhase::Closed;
    Event closed;
    closed.kind = Event::Kind::Closed;
    closed.reason = std::string(kHostLeft);
    Emit(events, std::move(closed));
    return events;
  }
  while (phase == RoomPhase::Playing && stage != RoomStage::None && dueAt <= now) {
    // Steps are played at the time they were due, not at now, so a late call catches up in order:
    // a deadline of 100000 handled at 250000 still sets the next one from 100000.
    const std::int64_t at = dueAt;
    if (ComputerPlays(match.Seat())) {
      PlayComputerStep(at, events);
    } else {
      TimeOut(at, events);
    }
  }
  return events;
}

// Returns every handed-over seat of the device, not just the one that acted.
void Room::GiveBack(std::string_view device, std::int64_t now, std::vector<Event>& events) {
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    RoomSeat& roomSeat = seats[seat];
    if (roomSeat.device != device || !roomSeat.handedOver) continue;
    roomSeat.handedOver = false;
    roomSeat.timeouts = 0;
    Event back;
    back.kind = Event::Kind::BackToPerson;
    back.seat = seat;
    Emit(events, std::move(back));
    // The computer's pending act is the person's again, with a full turn to make it.
    if (seat == match.Seat() && !computerThisThrow && stage != RoomStage::None) {
      // Without a new deadline the person would be left with the computer's delay and could time
      // out on it.
      BeginStage(stage, now);
    }
  }
}

ActOutcome Room::Act(int seat, const net::Act& act, std::int64_t now) {
  if (seat < 0) return Control(act, now);
  ActOutcome outcome;
  if (phase != RoomPhase::Playing) {
    outcome.refused = "the match is not under way";
    return outcome;
  }
  if (seats[seat].kind != SeatKind::Person) {
    outcome.refused = "seat " + std::to_string(seat) + " is not a person's";
    return outcome;
  }
  // Taken before GiveBack adds events the sender cannot have seen: if the last event is 40 and the
  // seat's return becomes 41, an act sent after 40 still matches.
  const std::int64_t known = lastEvent;
  // Any act shows that its person is back, whether or not it can be played.
  GiveBack(seats[seat].device, now, outcome.events);
  if (act.kind == net::Act::Kind::Back) {
    if (outcome.events.empty()) outcome.refused = "the seat is not the computer's";
    return outcome;
  }
  if (act.after != known) {
    outcome.refused =
        "after " + std::to_string(act.after) + " but the last event is " + std::to_string(known);
  } else if (seat != match.Seat()) {
    outcome.refused = "seat " + std::to_string(seat) + " is not the one to play";
  } else if (computerThisThrow) {
    outcome.refused = "the computer plays this throw";
  } else if (act.kind == net::Act::Kind::Throw && stage != RoomStage::Throw) {
    outcome.refused = "not the time to throw";
  } else if (act.kind == net::Act::Kind::Move &&
             (stage != RoomStage::Move || !match.turn.movable.Contains(act.token))) {
    outcome.refused = "token " + std::to_string(act.token) + " cannot move";
  }
  // A refusal can still carry the events of a seat given back above, so the caller has to handle
  // both fields.
  if (!outcome.refused.empty()) return outcome;
  // An accepted act breaks the run, so only timeouts in a row add up to a hand-over.
  seats[seat].timeouts = 0;
  if (act.kind == net::Act::Kind::Throw) {
    ThrowNow(now, outcome.events);
  } else {
    MoveNow(act.token, now, outcome.events);
  }
  return outcome;
}

ActOutcome Room::Control(const net::Act& act, std::int64_t now) {
  ActOutcome outcome;
  if (act.kind == net::Act::Kind::Close) {
    // A host that leaves may not have seen the last event: the room closes all the same.
    if (!Live()) {
      outcome.refused = "the room is over";
      return outcome;
    }
    phase = RoomPhase::Closed;
    stage = RoomStage::None;
    dueAt = 0;
    Event closed;
    closed.kind = Event::Kind::Closed;
    closed.reason = std::string(kHostLeft);
    Emit(outcome.events, std::move(closed));
    return outcome;
  }
  if (act.kind != net::Act::Kind::Start || phase != RoomPhase::Lobby) {
    outcome.refused = "not a lobby to start";
    return outcome;
  }
  if (act.after != lastEvent) {
    outcome.refused = "after " + std::to_string(act.after) + " but the last event is " +
                      std::to_string(lastEvent);
    return outcome;
  }
  Event started;
  started.kind = Event::Kind::Started;
  match = RoomMatch{};
  match.turn.inPlay = rules::SeatsInPlay();
  // Open friends' seats are settled before the first player is sought, since that search looks for
  // a person's seat.
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    RoomSeat& roomSeat = seats[seat];
    if (roomSeat.kind == SeatKind::Friend) {
      roomSeat.kind = roomSeat.device.empty() ? SeatKind::Computer : SeatKind::Person;
    }
    if (roomSeat.kind != SeatKind::Empty) match.turn.inPlay.Add(seat);
    started.kinds[seat] = roomSeat.kind;
    started.names[seat] = roomSeat.name;
  }
  // As a local match: the first person's seat from seat 0 on.
  int first = 0;
  while (first < rules::kSeats - 1 && seats[first].kind != SeatKind::Person) ++first;
  // The search stops at the last seat even if no person was found, so the index stays in range.
  // With a computer in seat 0 and a person in seat 1, seat 1 begins.
  match.turn.seat = first;
  started.first = first;
  started.seedHash = seedHash;
  started.level = level;
  started.turnSeconds = turnSeconds;
  phase = RoomPhase::Playing;
  Emit(outcome.events, std::move(started));
  // Comes last because the first deadline depends on the seat to play and on its settled kind.
  BeginTurn(now);
  return outcome;
}

}  // namespace homeward::net
