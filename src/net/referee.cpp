/*
 * Plays the rooms this referee holds a lease on and takes over those whose lease ran out. An act
 * changes the room in memory, Commit stores a snapshot that carries the new events, and Publish
 * then appends each event to the room's stream. When Commit, Publish or Renew returns false, Lose
 * has erased the room from owned_, so the caller must not touch its Owned again. Bucket changes
 * keep watched_ up to date with the rooms of others. Tick has to be called regularly after Start,
 * to renew leases, advance rooms and take over expired ones.
 */
#include "net/referee.h"

#include "net/room_code.h"
#include "net/subject.h"

namespace homeward::net {

namespace {

// Codes tried for one new room before the referee gives up on it: with 23^6 codes a clash
// is rare, so a run of them means the store is refusing every write.
constexpr int kCodeTries = 8;

}  // namespace

// Keeps references to the transport, the store and the issuer, which must all outlive the referee.
Referee::Referee(Transport& transport, RoomStore& store, CredentialIssuer& issuer,
                 RefereeOptions options, RefereeServices services)
    : transport_(transport),
      store_(store),
      issuer_(issuer),
      options_(std::move(options)),
      services_(std::move(services)) {}

// The handlers capture this, so they have to be gone from the transport before the object is.
Referee::~Referee() {
  for (SubscriptionId id : subscriptions_) transport_.Unsubscribe(id);
}

void Referee::Log(std::string_view line) const {
  if (services_.log) services_.log(line);
}

// Subscribes first and lists the stored rooms afterwards, so that a change made during the listing
// is not missed.
void Referee::Start() {
  // The queue name makes the referees share these requests, so one of them hosts each new room.
  subscriptions_.push_back(
      transport_.Serve(kLobbyHostSubject, kRefereeQueue,
                       [this](std::string_view, std::string_view payload, std::string_view reply) {
                         OnHost(payload, reply);
                       }));
  // Every referee hears a join: the room's owner answers, the others only for a room that
  // does not exist or is over.
  subscriptions_.push_back(
      transport_.Serve(kLobbyJoinSubject, {},
                       [this](std::string_view, std::string_view payload, std::string_view reply) {
                         OnJoin(payload, reply);
                       }));
  // Without a queue each referee hears every room's messages, and OnRoom drops those for rooms it
  // does not own.
  for (const char* pattern : {"room.*.act.*", "room.*.ctl", "room.*.sync.*"}) {
    subscriptions_.push_back(
        transport_.Serve(pattern, {},
                         [this](std::string_view subject, std::string_view payload,
                                std::string_view reply) { OnRoom(subject, payload, reply); }));
  }
  subscriptions_.push_back(transport_.Subscribe(
      kRoomBucketChanges,
      [this](std::string_view subject, std::string_view payload) { OnBucket(subject, payload); }));
  std::vector<std::string> codes;
  if (store_.Codes(codes) != StoreResult::Done) {
    Log("the room store did not list its rooms; watching for changes only");
    return;
  }
  // Only rooms in the lobby or in play are watched. A room that cannot be read now is skipped and
  // comes in with its next bucket change.
  for (const std::string& code : codes) {
    StoredSnapshot stored;
    if (store_.Get(code, stored) != StoreResult::Done) continue;
    const std::optional<RoomWatch> watch = DecodeRoomWatch(stored.value);
    if (!watch || !(watch->phase == RoomPhase::Lobby || watch->phase == RoomPhase::Playing)) {
      continue;
    }
    watched_[code] = *watch;
    // A room this referee owned before it restarted is its own again at once.
    if (watch->lease.owner == options_.id) watched_[code].lease.until = 0;
  }
}

namespace {

// Whether a request's reply subject lies under the inbox its sender may read: the referee may
// publish anywhere, so a reply subject of a room's events, say, would let anyone write into
// that room through it.
bool ReplyUnder(std::string_view reply, std::string_view prefix) {
  // The reply must go on with a dot and at least one character more. For the prefix "_INBOX.a",
  // "_INBOX.a.1" can pass, while "_INBOX.ab.1" and "_INBOX.a." are refused.
  return reply.size() > prefix.size() + 1 && reply.substr(0, prefix.size()) == prefix &&
         reply[prefix.size()] == '.' && IsPublishSubject(reply);
}

}  // namespace

// The sender chooses the reply subject, so it is checked before anything is published on it, and
// the log takes only its first 64 characters.
void Referee::Answer(std::string_view reply, const LobbyWireReply& answer) {
  if (!ReplyUnder(reply, kLobbyInboxPrefix)) {
    Log("refused to answer a lobby request on " + std::string(reply.substr(0, 64)));
    return;
  }
  transport_.Publish(reply, Encode(answer));
}

// Reads the seats and the host flag from the room, so the device must have been added before. The
// clock is in milliseconds and the expiry in seconds: at 5,000,000 ms a lifetime of 3600 s ends at
// 8600.
std::optional<LobbyWireReply> Referee::GrantFor(const Room& room, std::string_view device,
                                                std::string_view key, std::string_view box) {
  DeviceGrant grant;
  grant.code = room.code;
  grant.deviceId = std::string(device);
  grant.seats = room.SeatsOf(device);
  grant.host = room.IsHost(device);
  grant.deviceKey = std::string(key);
  grant.boxKey = std::string(box);
  grant.expiresAt = services_.now() / 1000 + options_.credentialLifetimeSeconds;
  return issuer_.Grant(grant);
}

// Stores the room before anyone hears of it, then publishes its first event, and sends the
// credentials last, so that a device never gets credentials for a room that was not stored.
void Referee::OnHost(std::string_view payload, std::string_view reply) {
  const std::optional<HostRequest> request = DecodeHostRequest(payload);
  if (!request) {
    Log("refused a host request: not a valid request");
    Answer(reply, {false, std::string(kBadRequest), {}, {}});
    return;
  }
  const std::int64_t now = services_.now();
  const RoomSeed seed = services_.seed();
  for (int attempt = 0; attempt < kCodeTries; ++attempt) {
    const std::string code = MakeRoomCode(services_.draw);
    std::vector<Event> events;
    Owned owned;
    owned.room = Room::Host(code, *request, seed, services_.hashHex(seed), options_.turnSeconds,
                            now, events);
    owned.leaseUntil = now + options_.leaseMilliseconds;
    const RoomSnapshot snapshot{owned.room, {options_.id, owned.leaseUntil}, events};
    const StoreResult created = store_.Create(code, Encode(snapshot), owned.revision);
    // A conflict means the code is taken, so another is drawn; a different failure would meet the
    // next code too and ends the tries.
    if (created == StoreResult::Conflict) continue;
    if (created != StoreResult::Done) break;
    const std::optional<LobbyWireReply> granted =
        GrantFor(owned.room, "d0", request->device, request->box);
    // Publish looks at the owned entry and may erase it through Lose, so the room moves into the
    // map first, and a failure returns without using the reference again.
    Owned& room = owned_[code] = std::move(owned);
    if (!Publish(code, room, events.front())) return;
    if (!granted) {
      Answer(reply, {false, std::string(kBadRequest), {}, {}});
      return;
    }
    Log("hosted room " + code);
    Answer(reply, *granted);
    return;
  }
  Log("could not store a new room");
}

// Runs on every referee for the same request, so one that does not own the room must stay silent
// unless its answer cannot contradict the owner's.
void Referee::OnJoin(std::string_view payload, std::string_view reply) {
  const std::optional<JoinRequest> request = DecodeJoinRequest(payload);
  if (!request) {
    Answer(reply, {false, std::string(kBadRequest), {}, {}});
    return;
  }
  const auto it = owned_.find(request->code);
  if (it == owned_.end()) {
    // Not ours: answer only what every referee agrees on.
    StoredSnapshot stored;
    const StoreResult found = store_.Get(request->code, stored);
    if (found == StoreResult::Missing) {
      Answer(reply, {false, std::string(kUnknownCode), {}, {}});
      return;
    }
    // A store that did not answer gives no watch and therefore no reply, since this referee then
    // knows nothing about the room.
    const std::optional<RoomWatch> watch =
        found == StoreResult::Done ? DecodeRoomWatch(stored.value) : std::nullopt;
    if (watch && watch->phase != RoomPhase::Lobby && watch->phase != RoomPhase::Playing) {
      Answer(reply, {false, std::string(kStarted), {}, {}});
    }
    return;
  }
  Owned& owned = it->second;
  // Changes the room in memory at once. If Commit then fails, the changed copy is thrown away with
  // the Owned entry.
  JoinOutcome outcome = owned.room.Join(request->name, request->device);
  if (!outcome.error.empty()) {
    Answer(reply, {false, outcome.error, {}, {}});
    return;
  }
  // The join must be in the store before credentials go out, or a takeover could bring back a room
  // that does not know the device.
  if (!Commit(request->code, owned, std::move(outcome.events))) return;
  const std::optional<LobbyWireReply> granted =
      GrantFor(owned.room, outcome.deviceId, request->device, request->box);
  Answer(reply, granted ? *granted : LobbyWireReply{false, std::string(kBadRequest), {}, {}});
}

// Handles the three kinds of room message: a sync reads the log and changes nothing, while acts of
// a seat and control acts go through the room and Commit.
void Referee::OnRoom(std::string_view subject, std::string_view payload, std::string_view reply) {
  const std::optional<RoomSubject> parsed = ParseRoomSubject(subject);
  if (!parsed) return;
  const auto it = owned_.find(parsed->code);
  if (it == owned_.end()) return;
  Owned& owned = it->second;
  const std::int64_t now = services_.now();
  if (parsed->kind == RoomSubject::Kind::Sync) {
    const std::optional<SyncRequest> request = DecodeSyncRequest(payload);
    // The subject names the device, and the answer may go only under that device's own inbox.
    if (!request || !ReplyUnder(reply, RoomInboxPrefix(parsed->code, parsed->device))) {
      Log("refused a sync on " + std::string(subject) + ": not a valid request");
      return;
    }
    SyncReply answer;
    // Event n lies at index n - 1, so the index after is the first event the device lacks: after 3
    // the page starts with event 4. A value past the end is cut to the log's size and gives an
    // empty page.
    for (std::size_t i = static_cast<std::size_t>(
             std::min<std::int64_t>(request->after, static_cast<std::int64_t>(owned.log.size())));
         i < owned.log.size() && answer.events.size() < kSyncPage; ++i) {
      answer.events.push_back(owned.log[i]);
    }
    transport_.Publish(reply, Encode(answer));
    return;
  }
  const bool control = parsed->kind == RoomSubject::Kind::Control;
  const std::optional<Act> act = DecodeAct(payload, control);
  ++counts_.acts;
  if (!act) {
    ++counts_.refused;
    Log("refused an act on " + std::string(subject) + ": not a valid act");
    return;
  }
  // A lease that ran out while this referee stood still may be someone else's by now.
  if (owned.leaseUntil <= now && !Renew(parsed->code, owned)) return;
  // What is due by now is committed before the act is tried, so the act is judged against the room
  // as it stands at this moment.
  if (!Commit(parsed->code, owned, owned.room.Advance(now))) return;
  // A control act belongs to no seat and is passed as seat -1.
  ActOutcome outcome = owned.room.Act(control ? -1 : parsed->seat, *act, now);
  if (!outcome.refused.empty()) {
    ++counts_.refused;
    Log("refused an act on " + std::string(subject) + ": " + outcome.refused);
  }
  if (!Commit(parsed->code, owned, std::move(outcome.events))) return;
  // Set once, so that later acts do not lengthen the time Tick keeps an ended room.
  if (!owned.room.Live() && owned.endedAt == 0) owned.endedAt = now;
}

// Follows the store's own change messages, whose subject is the bucket's prefix and then the room
// code, to learn who holds each room.
void Referee::OnBucket(std::string_view subject, std::string_view payload) {
  const std::string_view prefix = "$KV.rooms.";
  if (subject.substr(0, prefix.size()) != prefix) return;
  const std::string code(subject.substr(prefix.size()));
  if (!IsRoomCode(code)) return;
  // Most changes are this referee's own writes to its own rooms: known without reading them.
  if (owned_.count(code) > 0 &&
      payload.find("\"owner\":\"" + options_.id + "\"") != std::string_view::npos) {
    return;
  }
  const std::optional<RoomWatch> watch = DecodeRoomWatch(payload);
  if (!watch) return;
  // This referee's own write for a room it does not hold tells it nothing new.
  if (watch->lease.owner == options_.id) return;
  // Lose leaves a watch with the old lease behind; the lines below replace it with the new
  // holder's, or remove it if the room is over.
  if (owned_.count(code) > 0) {
    Lose(code, "another referee (" + watch->lease.owner + ") holds it now");
  }
  if (watch->phase == RoomPhase::Lobby || watch->phase == RoomPhase::Playing) {
    watched_[code] = *watch;
  } else {
    watched_.erase(code);
  }
}

// Erases the Owned entry, which ends every reference to it. A live room is watched under no
// owner's name until its last known lease runs out, and only then does Tick try to take it over.
void Referee::Lose(const std::string& code, std::string_view why) {
  const auto it = owned_.find(code);
  if (it == owned_.end()) return;
  // Watched from now on like any other room: whoever holds its lease in the store plays it,
  // this referee too once the store answers again and still names it.
  if (it->second.room.Live()) watched_[code] = {{{}, it->second.leaseUntil}, it->second.room.phase};
  owned_.erase(it);
  ++counts_.lost;
  Log("gave up room " + code + ": " + std::string(why));
}

// Appends one event after the last sequence this referee knows. On success the log grows by that
// event, which keeps its size equal to the number of the last event published.
bool Referee::Publish(const std::string& code, Owned& owned, const Event& event) {
  const std::string payload = Encode(event);
  std::uint64_t sequence = 0;
  StoreResult result = store_.Append(code, payload, owned.lastSequence, sequence);
  if (result != StoreResult::Done) {
    // The write may have landed before the answer was lost, or another referee may have
    // published the same event from the same snapshot: either way the stream shows it.
    StoredEvent last;
    if (store_.LastEvent(code, last) == StoreResult::Done) {
      const std::optional<Event> there = DecodeEvent(last.payload);
      // Number and full text must both match; the same number with other text means that someone
      // else continued the room differently.
      if (there && there->n == event.n && last.payload == payload) {
        sequence = last.sequence;
        result = StoreResult::Done;
      }
    }
  }
  if (result != StoreResult::Done) {
    Lose(code, "its event " + std::to_string(event.n) + " was refused");
    return false;
  }
  owned.lastSequence = sequence;
  owned.log.push_back(event);
  ++counts_.events;
  return true;
}

// Writes the snapshot first, with the events as its outbox, and the stream second. If the referee
// stops in between, whoever takes over finds the unpublished events in the outbox; the other way
// round, the stream could run ahead of the stored room. Without events nothing is written and the
// lease is not extended.
bool Referee::Commit(const std::string& code, Owned& owned, std::vector<Event> events) {
  if (events.empty()) return true;
  const std::int64_t until = services_.now() + options_.leaseMilliseconds;
  const RoomSnapshot snapshot{owned.room, {options_.id, until}, events};
  std::uint64_t revision = 0;
  // Passes the revision of the last write, so that the store can refuse this one if someone else
  // has written since.
  if (store_.Update(code, Encode(snapshot), owned.revision, revision) != StoreResult::Done) {
    Lose(code, "its snapshot could not be written");
    return false;
  }
  owned.revision = revision;
  owned.leaseUntil = until;
  for (const Event& event : events) {
    if (!Publish(code, owned, event)) return false;
  }
  return true;
}

// Writes the same room with a longer lease. The outbox may be empty because each earlier Commit
// either published all its events or lost the room.
bool Referee::Renew(const std::string& code, Owned& owned) {
  const std::int64_t until = services_.now() + options_.leaseMilliseconds;
  const RoomSnapshot snapshot{owned.room, {options_.id, until}, {}};
  std::uint64_t revision = 0;
  if (store_.Update(code, Encode(snapshot), owned.revision, revision) != StoreResult::Done) {
    Lose(code, "its lease could not be renewed");
    return false;
  }
  owned.revision = revision;
  owned.leaseUntil = until;
  return true;
}

// Takes the lease in the store first, then rebuilds the log from the stream, publishes what the
// former owner left in the outbox, and checks that the log and the snapshot agree before playing
// on.
void Referee::TryTakeOver(const std::string& code) {
  const std::int64_t now = services_.now();
  StoredSnapshot stored;
  if (store_.Get(code, stored) != StoreResult::Done) return;
  std::optional<RoomSnapshot> snapshot = DecodeRoomSnapshot(stored.value);
  if (!snapshot) {
    Log("room " + code + " has a snapshot that does not read; left alone");
    watched_.erase(code);
    return;
  }
  if (!snapshot->room.Live()) {
    watched_.erase(code);
    return;
  }
  const bool mine = snapshot->lease.owner == options_.id;
  // The store may hold a newer lease than the watch, so it is checked again here. A lease ending
  // exactly now is still valid, as it is in Tick. This referee's own lease need not run out first.
  if (!mine && snapshot->lease.until >= now) {
    watched_[code] = {snapshot->lease, snapshot->room.phase};
    return;
  }
  Owned owned;
  owned.room = snapshot->room;
  owned.leaseUntil = now + options_.leaseMilliseconds;
  // Keeps the old outbox, since its events may not be in the stream yet; an empty one would lose
  // them if this referee stopped too.
  RoomSnapshot taken{owned.room, {options_.id, owned.leaseUntil}, snapshot->outbox};
  // Uses the revision just read, so a referee that wrote in the meantime wins. The watch stays,
  // and a later Tick can try again.
  if (store_.Update(code, Encode(taken), stored.revision, owned.revision) != StoreResult::Done) {
    return;
  }
  watched_.erase(code);
  std::vector<StoredEvent> stream;
  if (store_.Events(code, stream) != StoreResult::Done) {
    Log("room " + code + ": its events could not be read; left to another referee");
    return;
  }
  for (const StoredEvent& stored : stream) {
    std::optional<Event> event = DecodeEvent(stored.payload);
    // Events must run 1, 2, 3 without a gap: with four in the log, only number 5 may follow.
    // OnRoom relies on this when it finds events by index.
    if (!event || event->n != static_cast<std::int64_t>(owned.log.size()) + 1) {
      Log("room " + code + ": its events are not in order; left alone");
      return;
    }
    owned.log.push_back(std::move(*event));
    owned.lastSequence = stored.sequence;
  }
  Owned& room = owned_[code] = std::move(owned);
  for (const Event& event : snapshot->outbox) {
    // Skips what already reached the stream. With an outbox of events 6 and 7 and a log that ends
    // at 6, only 7 is published.
    if (event.n <= static_cast<std::int64_t>(room.log.size())) continue;
    if (!Publish(code, room, event)) return;
  }
  // The snapshot counts the events it includes. If the log ends at 7 and the snapshot at 8, an
  // event is lost and the room cannot be continued from here.
  if (static_cast<std::int64_t>(room.log.size()) != room.room.lastEvent) {
    Lose(code, "its events end at " + std::to_string(room.log.size()) + ", its snapshot at " +
                   std::to_string(room.room.lastEvent));
    return;
  }
  ++counts_.takenOver;
  Log("took over room " + code + (mine ? " (it was this referee's before)" : ""));
  // Catches up on what fell due while no referee played the room.
  Commit(code, room, room.room.Advance(now));
}

// Does the work that depends on time: owned rooms are renewed, advanced or forgotten, and then
// expired ones are taken over.
void Referee::Tick() {
  const std::int64_t now = services_.now();
  // The codes are copied because Renew and Commit may erase a room from owned_, which would break
  // a loop running over the map itself.
  std::vector<std::string> codes;
  for (const auto& [code, owned] : owned_) codes.push_back(code);
  for (const std::string& code : codes) {
    const auto it = owned_.find(code);
    if (it == owned_.end()) continue;
    Owned& owned = it->second;
    // An ended room needs no lease, but it stays for a while so that its devices can still sync
    // the last events.
    if (!owned.room.Live()) {
      if (owned.endedAt == 0) owned.endedAt = now;
      if (now - owned.endedAt >= options_.keepEndedMilliseconds) owned_.erase(it);
      continue;
    }
    // Renews once more than renewMilliseconds have passed since the lease was last set. With a
    // lease of 10000 and a renewal time of 3000, that is when less than 7000 remain. Commits
    // extend the lease as well, so a busy room seldom needs this.
    if (owned.leaseUntil - now < options_.leaseMilliseconds - options_.renewMilliseconds &&
        !Renew(code, owned)) {
      continue;
    }
    if (!Commit(code, owned, owned.room.Advance(now))) continue;
  }
  // Collected first because TryTakeOver changes watched_.
  std::vector<std::string> expired;
  for (const auto& [code, watch] : watched_) {
    if (watch.lease.until < now && owned_.count(code) == 0) expired.push_back(code);
  }
  for (const std::string& code : expired) TryTakeOver(code);
}

}  // namespace homeward::net
