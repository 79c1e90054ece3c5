/*
 * Runs RoomClient against an in-memory lobby and referee, from hosting and joining to the end of a
 * match, with refusals, cuts, restarts and replaced credentials between. Device joins a client to
 * a small player that rebuilds the match from events and acts for its seats. The fixture's Pump
 * moves the shared clock, polls the referee and then the clients, and lets following devices begin
 * and play. Tests then compare client logs and positions with the events the room published, so a
 * lost, doubled or reordered event shows up as a difference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/room_client.h"
#include "net/room_code.h"
#include "rules/position.h"
#include "support/memory_rooms.h"
#include "support/room_replay.h"

namespace homeward::net {
namespace {

using testing::FakeDeviceKeys;
using testing::MemoryConnector;
using testing::MemoryRooms;

// A device in a room: its client, and a player that applies each event as the match screen
// does (with the rules core) and, while autoplaying, acts for its seats as soon as it may.
struct Device {
  Device(MemoryRooms& rooms, int number)
      : keys(number),
        connector(rooms.broker),
        client(connector, keys, [&rooms] { return rooms.now; }) {
    client.Configure({"nats://memory"}, MemoryRooms::kLobbyCreds);
  }

  // Takes in all waiting events first and then acts at most once. Apply comes before Take because
  // the event belongs to the client and is still its current one until it is taken.
  void Play() {
    while (const Event* event = client.Next()) {
      Apply(*event);
      client.Take();
    }
    // Acts only for a seat this device holds and that has the turn. The last condition stops a
    // second act until a new event has been applied; without it, a step of 20 ms would send the
    // act again before the answer could arrive.
    if (!autoplay || !started || over || !client.HoldsSeat(seat) || handed ||
        actedAfter == client.Applied()) {
      return;
    }
    actedAfter = client.Applied();
    if (awaitingMove) {
      // awaitingMove is set just when movable has an entry, so index 0 exists. Taking the first
      // token keeps the play repeatable.
      client.Move(seat, movable[0]);
    } else {
      client.Throw(seat);
    }
  }

  // Follows the turn from events alone: seat is whose turn it is, and face and movable come from
  // the latest throw. Events must therefore arrive in order and once each.
  void Apply(const Event& event) {
    applied.push_back(event);
    switch (event.kind) {
      case Event::Kind::Thrown:
        face = event.face;
        movable.Clear();
        for (int token : event.movable) movable.Add(token);
        awaitingMove = !movable.Empty();
        // With nothing to move the turn passes, except after a six: a 3 without a movable token
        // goes to the next seat in play, a 6 leaves the same seat to throw again.
        if (!awaitingMove && face != 6) seat = inPlay.After(seat);
        break;
      case Event::Kind::Moved: {
        // Uses the face kept from the throw before, since this code takes no face from the move
        // event. A win or an extra throw leaves the turn where it is.
        const rules::MoveResult result = position.Apply(seat, event.token, face);
        awaitingMove = false;
        if (!result.won && !result.extraThrow) seat = inPlay.After(seat);
        break;
      }
      case Event::Kind::ToComputer:
        // Stays set once any seat of this device has gone to the computer, and then stops autoplay
        // for the whole device.
        handed = handed || client.HoldsSeat(event.seat);
        break;
      case Event::Kind::Won:
      case Event::Kind::Closed:
        over = true;
        break;
      default:
        break;
    }
  }

  // Called once the client has applied the start by itself.
  void Begin() {
    // Pump calls this at every step; it does nothing until the client knows the start, and nothing
    // again after the first success.
    if (started || !client.StartedEvent()) return;
    started = true;
    for (int s = 0; s < rules::kSeats; ++s) {
      // Empty seats are left out so that After skips them when the turn passes.
      if (client.StartedEvent()->kinds[s] != SeatKind::Empty) inPlay.Add(s);
    }
    // Has to be set before the replay below, which moves the turn on from here.
    seat = client.StartedEvent()->first;
    // Replays what the client applied by itself after the start, as happens on a resume. With the
    // start at 3 and Applied() at 25, events 4 to 25 are replayed here, and 26 onwards come
    // through Play. Stopping at the first later event relies on the log being in order.
    for (const Event& event : client.Log()) {
      if (event.n > client.Applied()) break;
      if (event.n > client.StartedEvent()->n) Apply(event);
    }
  }

  // The client is built from the keys and the connector, so both are declared before it and
  // outlive it.
  FakeDeviceKeys keys;
  MemoryConnector connector;
  RoomClient client;
  // Whether the test's pump applies its events; autoplay acts for its seats on top.
  bool following = true;
  bool autoplay = true;
  bool started = false;
  bool over = false;
  bool handed = false;
  rules::Position position;
  rules::SeatsInPlay inPlay;
  int seat = 0;
  int face = 0;
  bool awaitingMove = false;
  rules::TokenList movable;
  // The number of the last applied event when this device last acted; -1 lets the first act
  // through.
  std::int64_t actedAfter = -1;
  // Holds what went through Apply, so the lobby, the join and the start are not in it.
  std::vector<Event> applied;
};

struct RoomClients : ::testing::Test {
  // Declared before the devices so that it is destroyed after them, as they refer to its broker
  // and clock.
  MemoryRooms rooms{5};
  std::vector<std::unique_ptr<Device>> devices;

  // Numbers devices from 1 by the current count. The reference stays valid when the vector grows,
  // because the vector holds pointers.
  Device& AddDevice() {
    devices.push_back(std::make_unique<Device>(rooms, static_cast<int>(devices.size()) + 1));
    return *devices.back();
  }

  void Pump(double seconds) {
    for (double end = rooms.now + seconds; rooms.now < end; rooms.now += 0.02) {
      // The referee goes first, so an act sent by a client in this step waits for the next one.
      rooms.PollReferee();
      for (auto& device : devices) {
        device->client.Poll();
        // A device that does not follow is still polled: its client receives events, but nobody
        // takes them, which lets a test look at the state in between.
        if (!device->following) continue;
        device->Begin();
        if (device->started) device->Play();
      }
    }
  }

  // Pumps one step before each check, and checks once more after the time is up. The loop has no
  // step of its own because Pump moves rooms.now.
  template <class Done>
  bool PumpUntil(Done done, double seconds) {
    for (double end = rooms.now + seconds; rooms.now < end;) {
      Pump(0.02);
      if (done()) return true;
    }
    return done();
  }

  static rules::PerSeat<SeatKind> Seats(SeatKind a, SeatKind b, SeatKind c, SeatKind d) {
    return {a, b, c, d};
  }

  // A host with a person on seat 0 and a friend on seat 1 who has joined; the other seats as
  // given.
  std::string HostAndJoin(Device& host, Device& friendDevice, SeatKind third = SeatKind::Empty,
                          SeatKind fourth = SeatKind::Empty) {
    host.client.Host(Seats(SeatKind::Person, SeatKind::Friend, third, fourth), {"Ann", "", "", ""},
                     1);
    // The code must have arrived from the lobby before the friend can join with it.
    EXPECT_TRUE(PumpUntil([&] { return !host.client.LobbySeats().empty(); }, 2.0));
    friendDevice.client.Join(host.client.Code(), "Bob");
    // Waits for both sides, since the friend may hear of his own join later than the host. His
    // list can still be empty, so its size is checked before index 1 is read.
    EXPECT_TRUE(PumpUntil(
        [&] {
          return host.client.LobbySeats()[1].name == "Bob" &&
                 friendDevice.client.LobbySeats().size() == rules::kSeats &&
                 friendDevice.client.LobbySeats()[1].name == "Bob";
        },
        2.0));
    return host.client.Code();
  }
};

TEST_F(RoomClients, HostGetsACodeAndSeesTheFriendWhoJoins) {
  Device& host = AddDevice();
  Device& bob = AddDevice();
  const std::string code = HostAndJoin(host, bob, SeatKind::Computer);
  EXPECT_TRUE(IsRoomCode(code));
  EXPECT_TRUE(host.client.IsHost());
  EXPECT_EQ(host.client.Seats(), std::vector<int>{0});
  EXPECT_EQ(host.client.LobbySeats()[0].name, "Ann");
  EXPECT_EQ(host.client.LobbySeats()[2].kind, SeatKind::Computer);
  EXPECT_EQ(host.client.Level(), 1);

  EXPECT_EQ(bob.client.Code(), code);
  EXPECT_FALSE(bob.client.IsHost());
  EXPECT_EQ(bob.client.Seats(), std::vector<int>{1});
  EXPECT_EQ(bob.client.LobbySeats()[1].name, "Bob");
  // Both keep what brings them back, the seed with it, and have applied the lobby's events.
  ASSERT_TRUE(bob.client.Memory());
  EXPECT_EQ(bob.client.Memory()->deviceId, "d1");
  EXPECT_FALSE(bob.client.Memory()->seed.empty());
  // Two events so far: the lobby's and the join.
  EXPECT_EQ(bob.client.Applied(), 2);
  EXPECT_EQ(host.client.Applied(), 2);
}

TEST_F(RoomClients, HostStartsAndEveryDevicePlaysTheSameMatchToItsEnd) {
  Device& host = AddDevice();
  Device& bob = AddDevice();
  const std::string code = HostAndJoin(host, bob, SeatKind::Computer);
  host.client.Start();
  // The limit is an hour of the test's clock, not of real time.
  ASSERT_TRUE(PumpUntil([&] { return host.over && bob.over; }, 3600.0));
  const std::vector<Event> events = rooms.Events(code);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, Event::Kind::Won);
  // Every event once, in order, on both devices, as the referee published them.
  EXPECT_EQ(host.client.Log(), events);
  EXPECT_EQ(bob.client.Log(), events);
  EXPECT_EQ(testing::ReplayProblem(events), "");
  EXPECT_EQ(host.position, bob.position);
  // The room is over: nothing more to come back to.
  EXPECT_EQ(host.client.CurrentStage(), RoomClient::Stage::Over);
  EXPECT_EQ(host.client.Problem(), RoomProblem::None);
  EXPECT_FALSE(host.client.Memory());
  EXPECT_FALSE(bob.client.Memory());
}

struct JoinCase {
  const char* name;
  // What happens before the join: 0 nothing, 1 the room is full, 2 the match began.
  int before;
  const char* code;  // "" for the host's code
  RoomProblem problem;
};

class JoinRefusals : public RoomClients, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(JoinRefusals, SayWhyTheDeviceStaysOut) {
  const JoinCase& c = GetParam();
  Device& host = AddDevice();
  Device& bob = AddDevice();
  Device& late = AddDevice();
  const std::string code = HostAndJoin(host, bob);
  // Only this case needs a further step. HostAndJoin has already filled the one friend seat, which
  // is all that "full" requires, and the other two cases use codes of no room.
  if (c.before == 2) {
    host.client.Start();
    ASSERT_TRUE(PumpUntil([&] { return bob.started; }, 2.0));
  }
  late.client.Join(*c.code == '\0' ? code : std::string(c.code), "Cy");
  ASSERT_TRUE(
      PumpUntil([&] { return late.client.CurrentStage() == RoomClient::Stage::Over; }, 10.0));
  EXPECT_EQ(late.client.Problem(), c.problem);
  EXPECT_FALSE(late.client.Memory());
}

// The name field becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinRefusals,
    ::testing::Values(JoinCase{"full", 1, "", RoomProblem::RoomFull},
                      JoinCase{"started", 2, "", RoomProblem::Started},
                      JoinCase{"unknown", 0, "QQQQQQ", RoomProblem::UnknownCode},
                      JoinCase{"typo", 0, "AB", RoomProblem::UnknownCode}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

TEST_F(RoomClients, TypedCodeIsReadAsThePlayerMeantIt) {
  Device& host = AddDevice();
  Device& bob = AddDevice();
  host.client.Host(Seats(SeatKind::Person, SeatKind::Friend, SeatKind::Empty, SeatKind::Empty),
                   {"Ann", "", "", ""}, 0);
  ASSERT_TRUE(PumpUntil([&] { return !host.client.Code().empty(); }, 2.0));
  std::string typed = host.client.Code();
  // tolower is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Lower case with a separator in the middle: ACD346 would be typed as "acd - 346", and must
  // still lead to the same room.
  bob.client.Join(typed.substr(0, 3) + " - " + typed.substr(3), "Bob");
  EXPECT_TRUE(PumpUntil([&] { return bob.client.Seats() == std::vector<int>{1}; }, 2.0));
}

TEST_F(RoomClients, NoServerWhenNoConfigurationNoRefereeOrNoConnection) {
  Device& unset = AddDevice();
  // Overrides the configuration the Device constructor gave. The problem is expected straight
  // after Host, without pumping.
  unset.client.Configure({}, "");
  unset.client.Host(Seats(SeatKind::Person, SeatKind::Computer, SeatKind::Empty, SeatKind::Empty),
                    {"", "", "", ""}, 0);
  EXPECT_EQ(unset.client.Problem(), RoomProblem::NotConfigured);

  // No referee serves the lobby.
  rooms.referee.reset();
  Device& lonely = AddDevice();
  lonely.client.Host(Seats(SeatKind::Person, SeatKind::Computer, SeatKind::Empty, SeatKind::Empty),
                     {"", "", "", ""}, 0);
  // Moves the clock by hand, since Pump would poll the referee that was just removed. Twenty steps
  // of 0.05 make one second.
  for (int i = 0; i < 20; ++i) {
    rooms.now += 0.05;
    rooms.refereeTransport->Poll();
    lonely.client.Poll();
  }
  EXPECT_EQ(lonely.client.Problem(), RoomProblem::NoServer);

  // The lobby's connection never comes up.
  Device& offline = AddDevice();
  offline.connector.CutAll();
  offline.client.Join("ACDEFG", "Bob");
  // Gives up after 300 steps of 0.05, which is 15 seconds, or sooner once the client has given up.
  for (int i = 0; i < 300 && offline.client.CurrentStage() != RoomClient::Stage::Over; ++i) {
    rooms.now += 0.05;
    offline.client.Poll();
  }
  EXPECT_EQ(offline.client.Problem(), RoomProblem::NoServer);
}

TEST_F(RoomClients, FriendHearsThatTheHostLeft) {
  Device& host = AddDevice();
  Device& bob = AddDevice();
  HostAndJoin(host, bob);
  host.client.Leave();
  // The host is idle at once, without a pump, while Bob learns of it through the room and needs
  // time.
  EXPECT_EQ(host.client.CurrentStage(), RoomClient::Stage::Idle);
  EXPECT_FALSE(host.client.Memory());
  ASSERT_TRUE(PumpUntil([&] { return bob.client.CurrentStage() == RoomClient::Stage::Over; }, 2.0));
  EXPECT_EQ(bob.client.Problem(), RoomProblem::HostLeft);
  EXPECT_FALSE(bob.client.Memory());
}

TEST_F(RoomClients, CutConnectionCatchesUpWithNoEventLostOrDoubled) {
  Device& host = AddDevice();
  Device& bob = AddDevice();
  const std::string code = HostAndJoin(host, bob, SeatKind::Computer, SeatKind::Computer);
  host.client.Start();
  ASSERT_TRUE(PumpUntil([&] { return bob.applied.size() > 12; }, 120.0));
  // Bob's network goes for longer than the turn timer: the referee plays his turns meanwhile.
  bob.connector.CutAll();
  Pump(1.0);
  EXPECT_TRUE(bob.client.Reconnecting());
  Pump(4.0);
  // The log's length while Bob is still cut off. The match must go past it, or the equal logs
  // below would say nothing about catching up.
  const std::size_t missedFrom = bob.client.Log().size();
  bob.connector.RestoreAll();
  ASSERT_TRUE(PumpUntil([&] { return host.over && bob.over; }, 3600.0));
  const std::vector<Event> events = rooms.Events(code);
  EXPECT_GT(events.size(), missedFrom);
  EXPECT_EQ(bob.client.Log(), events);
  // Applied once each, after the lobby, the join and the start.
  EXPECT_EQ(bob.applied, std::vector<Event>(events.begin() + 3, events.end()));
  EXPECT_EQ(bob.position, host.position);
}

TEST_F(RoomClients, RestartedDeviceResumesFromItsMemory) {
  Device& host = AddDevice();
  auto bob = std::make_unique<Device>(rooms, 9);
  devices.push_back(std::move(bob));
  Device& first = *devices.back();
  const std::string code = HostAndJoin(host, first, SeatKind::Computer);
  host.client.Start();
  ASSERT_TRUE(PumpUntil([&] { return first.applied.size() > 20; }, 600.0));
  // Copied, like the position below, because the device that owns them is destroyed before they
  // are used.
  const RoomMemory memory = *first.client.Memory();
  EXPECT_EQ(memory.lastEvent, first.client.Applied());
  const rules::Position shown = first.position;
  // Destroys the device and its client, which leaves first dangling; it must not be used from here
  // on.
  devices.pop_back();

  // The same device's keys come back with the store; the new client knows nothing else.
  Device& again = AddDevice();
  // Keeps the pump from taking newer events, so that the client stands at exactly the remembered
  // event and its position can be compared with the one shown before the restart.
  again.following = false;
  again.client.Resume(memory);
  ASSERT_TRUE(PumpUntil([&] { return again.client.CaughtUp(); }, 5.0));
  EXPECT_EQ(again.client.Applied(), memory.lastEvent);
  // Rebuilds the position by replaying the client's log from the start up to Applied().
  again.Begin();
  EXPECT_EQ(again.position, shown);
  again.following = true;
  ASSERT_TRUE(PumpUntil([&] { return host.over && again.over; }, 3600.0));
  EXPECT_EQ(again.client.Log(), rooms.Events(code));
  EXPECT_EQ(again.position, host.position);
}

TEST_F(RoomClients, RefusedCredentialsAreReplacedFromTheLobby) {
  Device& host = AddDevice();
  Device& bob = AddDevice();
  HostAndJoin(host, bob);
  // Copied before Leave, which clears the client's own memory.
  const RoomMemory memory = *bob.client.Memory();
  // Bob's credentials run out while he is away; he comes back with them.
  bob.client.Leave();
  bob.connector.Refuse(memory.jwt);
  bob.client.Resume(memory);
  // A different jwt in the memory shows that new credentials were issued and kept.
  ASSERT_TRUE(PumpUntil(
      [&] { return bob.client.Memory() && bob.client.Memory()->jwt != memory.jwt; }, 30.0));
  EXPECT_TRUE(PumpUntil([&] { return !bob.client.Reconnecting(); }, 2.0));
  EXPECT_EQ(bob.client.Seats(), std::vector<int>{1});
  host.client.Start();
  EXPECT_TRUE(PumpUntil([&] { return bob.started; }, 5.0));
}

TEST_F(RoomClients, ActThatNoEventAnsweredIsSentAgain) {
  Device& host = AddDevice();
  Device& bob = AddDevice();
  HostAndJoin(host, bob);
  // Otherwise the player would throw by itself and hide whether the lost throw was sent again.
  host.autoplay = false;
  host.client.Start();
  ASSERT_TRUE(PumpUntil([&] { return host.started; }, 2.0));
  const std::int64_t before = host.client.Applied();
  // The throw is lost: the room's connection is down for a moment as it goes.
  host.connector.CutAll();
  host.client.Throw(0);
  Pump(0.2);
  host.connector.RestoreAll();
  Pump(1.0);
  // Events are numbered from 1, so a log that has not grown is as long as the last applied number.
  // One second after the connection returned, the act has not been repeated yet.
  EXPECT_EQ(host.client.Log().size(), static_cast<std::size_t>(before));
  Pump(3.0);
  ASSERT_GT(host.client.Log().size(), static_cast<std::size_t>(before));
  // The first new event has number before + 1 and so sits at index before: after three events,
  // number 4 is at index 3.
  EXPECT_EQ(host.client.Log()[static_cast<std::size_t>(before)].kind, Event::Kind::Thrown);
  EXPECT_EQ(host.client.Log()[static_cast<std::size_t>(before)].seat, 0);
}

TEST_F(RoomClients, ActsGoOnlyForTheSeatsTheDeviceHolds) {
  Device& host = AddDevice();
  Device& bob = AddDevice();
  HostAndJoin(host, bob);
  // With neither device playing by itself, a longer log could come from Bob's two calls below.
  bob.autoplay = false;
  host.autoplay = false;
  host.client.Start();
  ASSERT_TRUE(PumpUntil([&] { return bob.started; }, 2.0));
  const std::size_t before = host.client.Log().size();
  // Seat 0 is the host's, and starting is the host's right, so neither call may lead to an event.
  bob.client.Throw(0);
  bob.client.Start();
  Pump(1.0);
  EXPECT_EQ(host.client.Log().size(), before);
}

}  // namespace
}  // namespace homeward::net
