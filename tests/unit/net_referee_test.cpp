/*
 * Plays whole rooms between referees and scripted devices over one in-memory broker and store,
 * through hosting, takeover, refusals, lost connections and a failing store. The fixture owns the
 * clock, and Pump moves it in small steps while polling the lobby connection, the referees and the
 * devices in turn. HostAndJoin goes through the lobby, connects two devices with the rights they
 * were granted and starts the match, so a referee must be added before it. PlayToTheEnd then pumps
 * until the devices have finished, and ExpectOneHistory compares the stored events with what the
 * devices saw.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/memory_room_store.h"
#include "net/memory_transport.h"
#include "net/referee.h"
#include "net/room_access.h"
#include "net/subject.h"
#include "support/scripted_device.h"

namespace homeward::net {
namespace {

// Keeps every grant by the device's key and "seals" nothing: the devices under test read their
// grant from here, as the real ones open it from the reply.
struct FakeIssuer : CredentialIssuer {
  // Keyed by device key, so a later grant for the same key replaces the earlier one. Lookups with
  // at() throw if the lobby granted nothing.
  std::map<std::string, DeviceGrant> grants;
  std::optional<LobbyWireReply> Grant(const DeviceGrant& grant) override {
    grants[grant.deviceKey] = grant;
    return LobbyWireReply{true, "", "AAAA", grant.boxKey};
  }
};

MemoryPermissions PermissionsOf(const SubjectRights& rights) {
  return {rights.publish, rights.subscribe};
}

// Builds a 56-character key from one letter, so that a test can tell its devices apart by letter:
// 'A' hosts and 'B' joins.
std::string KeyOf(char c) {
  return "U" + std::string(55, c);
}
const std::string kBox = std::string(43, 'b') + "=";

// The referee holds on to the transport it is built with, so it is declared after it and destroyed
// first. Clearing running makes Pump skip this host while its connection stays up, which is how a
// stalled process is played; resetting both pointers plays a dead one.
struct RefereeHost {
  std::unique_ptr<MemoryTransport> transport;
  std::unique_ptr<Referee> referee;
  std::vector<std::string> log;
  bool running = true;
};

// As with the referee's host, the script uses the transport and is declared after it so that it
// goes first.
struct Device {
  std::unique_ptr<MemoryTransport> transport;
  std::unique_ptr<testing::ScriptedDevice> script;
  DeviceGrant grant;
};

// Member order matters: the broker reads now, the store and the transports need the broker, and
// destruction in reverse order takes down devices and referees while the broker still exists.
struct Rooms : ::testing::Test {
  double now = 1000.0;
  MemoryBroker broker{[this] { return now; }};
  MemoryRoomStore store{broker};
  FakeIssuer issuer;
  std::vector<std::unique_ptr<RefereeHost>> referees;
  std::vector<std::unique_ptr<Device>> devices;
  std::unique_ptr<MemoryTransport> lobby =
      broker.Connect(PermissionsOf(LobbyRights()), std::string(kLobbyInboxPrefix));
  int nextSeed = 1;

  RefereeHost& AddReferee(const std::string& id, int turnSeconds = 30) {
    auto host = std::make_unique<RefereeHost>();
    host->transport = broker.Connect(PermissionsOf(RefereeRights()));
    RefereeOptions options;
    options.id = id;
    options.turnSeconds = turnSeconds;
    RefereeServices services;
    // The test's clock is in seconds and the referee's in whole milliseconds: 1000.0 becomes
    // 1000000.
    services.now = [this] { return static_cast<std::int64_t>(now * 1000); };
    // The counter belongs to the fixture, so rooms opened by different referees get different
    // seeds too.
    services.seed = [this] {
      RoomSeed seed{};
      seed[0] = static_cast<std::uint8_t>(nextSeed++);
      return seed;
    };
    int draws = 0;
    // A fixed sequence in place of chance, always within 0 to n - 1: with n = 6 the draws run 0,
    // 1, 2, 3 and so on. The counter lives inside the lambda, so each referee starts its own
    // sequence at 0.
    services.draw = [draws](int n) mutable { return (draws++ * 7) % n; };
    services.hashHex = [](const RoomSeed&) { return std::string(64, 'e'); };
    // The log callback keeps the address of the host object itself, because the local unique_ptr
    // is moved into the vector below. The object does not move when the vector grows, which also
    // keeps the returned reference valid.
    RefereeHost* raw = host.get();
    services.log = [raw](std::string_view line) { raw->log.emplace_back(line); };
    host->referee =
        std::make_unique<Referee>(*host->transport, store, issuer, options, std::move(services));
    host->referee->Start();
    referees.push_back(std::move(host));
    return *referees.back();
  }

  // Runs everyone for `seconds` of the test's clock in steps of 20 ms.
  void Pump(double seconds) {
    for (double end = now + seconds; now < end; now += 0.02) {
      lobby->Poll();
      for (auto& host : referees) {
        // Must come before the transport is used: a test that kills a referee resets the transport
        // as well.
        if (!host->running || !host->referee) continue;
        host->transport->Poll();
        host->referee->Tick();
      }
      for (auto& device : devices) {
        if (device->script) device->script->Poll();
      }
    }
  }

  // Sends a lobby request and pumps one step at a time until the callback has run. The result is
  // empty when no reply came, so callers check it before reading the answer.
  std::optional<LobbyWireReply> Ask(std::string_view subject, const std::string& payload) {
    std::optional<LobbyWireReply> answer;
    bool done = false;
    lobby->Request(subject, payload, 2.0, [&](std::optional<std::string> reply, TransportError) {
      done = true;
      if (reply) answer = DecodeLobbyWireReply(*reply);
    });
    for (int i = 0; i < 100 && !done; ++i) Pump(0.02);
    return answer;
  }

  // Needs a grant already made for the key. Permissions and inbox are derived from that grant, so
  // the broker holds the device to exactly the seats and host rights the referee gave it.
  Device& Connect(const std::string& key) {
    auto device = std::make_unique<Device>();
    device->grant = issuer.grants.at(key);
    const DeviceGrant& grant = device->grant;
    device->transport = broker.Connect(
        PermissionsOf(RoomRights(grant.code, grant.deviceId, grant.seats, grant.host)),
        RoomInboxPrefix(grant.code, grant.deviceId));
    device->script = std::make_unique<testing::ScriptedDevice>(
        *device->transport, grant.code, grant.deviceId, grant.seats, [this] { return now; });
    device->script->Start();
    devices.push_back(std::move(device));
    return *devices.back();
  }

  // A room with the host on seats 0 and 2, a friend on seat 1 and the computer on seat 3.
  std::string HostAndJoin() {
    HostRequest host;
    host.seats = {SeatKind::Person, SeatKind::Friend, SeatKind::Person, SeatKind::Computer};
    host.names = {"Ann", "", "Cy", ""};
    host.level = 1;
    host.device = KeyOf('A');
    host.box = kBox;
    const std::optional<LobbyWireReply> hosted = Ask(kLobbyHostSubject, Encode(host));
    EXPECT_TRUE(hosted && hosted->ok);
    const std::string code = issuer.grants.at(KeyOf('A')).code;
    // The join has to be answered before Bob connects below, since it is what puts his grant into
    // the issuer.
    const std::optional<LobbyWireReply> joined =
        Ask(kLobbyJoinSubject, Encode(JoinRequest{code, "Bob", KeyOf('B'), kBox}));
    EXPECT_TRUE(joined && joined->ok);
    // The order fixes the indexes the tests rely on: devices[0] is the host and devices[1] the
    // friend.
    Connect(KeyOf('A'));
    Connect(KeyOf('B'));
    // Gives the scripts time to take in the room's first events, because the start act below
    // carries the number of the last event the host has applied.
    Pump(0.2);
    devices[0]->transport->Publish(
        ControlSubject(code), Encode(Act{Act::Kind::Start, -1, devices[0]->script->Applied()}));
    return code;
  }

  // Looks once per second of the test's clock whether all devices have ended. Reaching the limit
  // is not reported here, so callers assert Ended() themselves.
  void PlayToTheEnd(double seconds = 3000) {
    for (double played = 0; played < seconds; played += 1) {
      Pump(1);
      bool ended = true;
      for (auto& device : devices) ended = ended && device->script->Ended();
      if (ended) return;
    }
  }

  // Every event of the room in the store once, numbered from 1 without gaps, and each
  // device's events the same.
  void ExpectOneHistory(const std::string& code) {
    std::vector<std::string> stored;
    for (const StoredEvent& event : store.AllEvents().at(code)) stored.push_back(event.payload);
    for (std::size_t i = 0; i < stored.size(); ++i) {
      // The first stored event must have number 1, the second 2. A failed ASSERT leaves this
      // helper but not the test that called it.
      ASSERT_EQ(DecodeEvent(stored[i])->n, static_cast<std::int64_t>(i) + 1);
    }
    for (auto& device : devices) {
      EXPECT_EQ(device->script->Problem(), "");
      std::vector<std::string> seen;
      // Events are compared in encoded form, so a difference in any encoded field shows, as does a
      // missing, repeated or misplaced event.
      for (const Event& event : device->script->Events()) seen.push_back(Encode(event));
      EXPECT_EQ(seen, stored);
    }
  }
};

TEST_F(Rooms, RefereePlaysARoomToTheEndForTwoDevices) {
  AddReferee("a");
  const std::string code = HostAndJoin();
  EXPECT_EQ(issuer.grants.at(KeyOf('A')).seats, (std::vector<int>{0, 2}));
  EXPECT_TRUE(issuer.grants.at(KeyOf('A')).host);
  EXPECT_EQ(issuer.grants.at(KeyOf('B')).seats, std::vector<int>{1});
  EXPECT_FALSE(issuer.grants.at(KeyOf('B')).host);
  // The tolerance of two seconds covers the time HostAndJoin pumped after the grant was made.
  EXPECT_NEAR(static_cast<double>(issuer.grants.at(KeyOf('B')).expiresAt), now + 12 * 3600, 2)
      << "credentials for twelve hours by default";
  PlayToTheEnd();
  ASSERT_TRUE(devices[0]->script->Ended());
  EXPECT_EQ(devices[0]->script->Winner(), devices[1]->script->Winner());
  // Equal winners alone would also pass if both devices reported the same negative value.
  EXPECT_GE(devices[0]->script->Winner(), 0);
  ExpectOneHistory(code);
  // Checked just in this undisturbed match; the tests with takeovers and cuts compare histories
  // without limiting repeats on the wire.
  EXPECT_EQ(devices[0]->script->Duplicates() + devices[1]->script->Duplicates(), 0);
  EXPECT_EQ(devices[0]->script->Board(), devices[1]->script->Board());
}

TEST_F(Rooms, SecondRefereeTakesOverADeadOneAndEveryEventIsPublishedOnce) {
  RefereeHost& first = AddReferee("a");
  AddReferee("b");
  const std::string code = HostAndJoin();
  ASSERT_TRUE(first.referee->Owns(code));
  while (devices[0]->script->Applied() < 40) Pump(0.2);
  // The referee goes before the transport it uses. The RefereeHost itself stays in the vector, so
  // first remains a valid reference and Pump skips it.
  first.referee.reset();
  first.transport.reset();
  PlayToTheEnd();
  // Ownership is required only while the match is unfinished; after the end the referee may have
  // let the room go.
  EXPECT_TRUE(referees[1]->referee->Owns(code) || devices[0]->script->Ended());
  ASSERT_TRUE(devices[0]->script->Ended());
  EXPECT_EQ(referees[1]->referee->Counts().takenOver, 1U);
  ExpectOneHistory(code);
}

TEST_F(Rooms, RefereeThatStoodStillLosesTheRoomAndWritesNothingMore) {
  RefereeHost& first = AddReferee("a");
  AddReferee("b");
  const std::string code = HostAndJoin();
  while (devices[0]->script->Applied() < 30) Pump(0.2);
  // Unlike a dead referee, this one keeps its connection and its belief that it owns the room.
  // When it runs again it must notice the loss before writing, or the history check below would
  // find a doubled or misnumbered event.
  first.running = false;
  Pump(8);
  ASSERT_TRUE(referees[1]->referee->Owns(code));
  first.running = true;
  PlayToTheEnd();
  EXPECT_FALSE(first.referee->Owns(code));
  EXPECT_GE(first.referee->Counts().lost, 1U);
  ASSERT_TRUE(devices[0]->script->Ended());
  ExpectOneHistory(code);
}

TEST_F(Rooms, JoinIsRefusedForAnUnknownCodeAFullRoomAndAStartedMatch) {
  AddReferee("a");
  AddReferee("b");
  // Asked before any room exists. The refusal makes no use of Bob's key, so HostAndJoin can join
  // with the same key afterwards.
  const std::optional<LobbyWireReply> unknown =
      Ask(kLobbyJoinSubject, Encode(JoinRequest{"ACD346", "Bob", KeyOf('B'), kBox}));
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->error, kUnknownCode);
  const std::string code = HostAndJoin();
  const std::optional<LobbyWireReply> full =
      Ask(kLobbyJoinSubject, Encode(JoinRequest{code, "Dee", KeyOf('D'), kBox}));
  ASSERT_TRUE(full);
  // HostAndJoin has already sent the start, so the answer is kStarted although the friend's seat
  // is taken as well.
  EXPECT_EQ(full->error, kStarted);
  // Well-formed JSON that lacks the join's other fields still gets an answer, not silence.
  const std::optional<LobbyWireReply> bad = Ask(kLobbyJoinSubject, "{\"v\":1,\"kind\":\"join\"}");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->error, kBadRequest);
}

TEST_F(Rooms, DeviceCannotActForAnotherSeatNorReadAnotherRoom) {
  AddReferee("a");
  const std::string code = HostAndJoin();
  Pump(0.5);
  Device& friendDevice = *devices[1];
  const std::int64_t before = store.AllEvents().at(code).size();
  friendDevice.transport->Publish(ActSubject(code, 0), Encode(Act{Act::Kind::Throw, -1, 0}));
  friendDevice.transport->Publish(ControlSubject(code), Encode(Act{Act::Kind::Close, -1, 0}));
  friendDevice.transport->Publish(EventSubject(code), "{}");
  friendDevice.transport->Subscribe("room.*.ev", [](std::string_view, std::string_view) {});
  // Bob holds seat 1 and is not the host, so the broker turns down the act for seat 0, the control
  // act, the forged event and the wildcard subscription.
  EXPECT_EQ(friendDevice.transport->TakeRefusals().size(), 4U);
  lobby->Publish(ActSubject(code, 0), Encode(Act{Act::Kind::Throw, -1, 0}));
  EXPECT_EQ(lobby->TakeRefusals().size(), 1U);
  Pump(0.1);
  // The match goes on during the pump, so up to two events of the referee's own are allowed for.
  EXPECT_LE(store.AllEvents().at(code).size(), before + 2U) << "only what the referee plays";
}

TEST_F(Rooms, CaughtUpDeviceAfterALostConnectionHasEveryEventOnce) {
  AddReferee("a");
  const std::string code = HostAndJoin();
  while (devices[1]->script->Applied() < 20) Pump(0.2);
  devices[1]->transport->Cut();
  // Events published during these ten seconds do not wait for the cut connection. After Restore
  // the script has to ask for them, or the history check fails.
  Pump(10);
  devices[1]->transport->Restore();
  PlayToTheEnd();
  ASSERT_TRUE(devices[1]->script->Ended());
  ExpectOneHistory(code);
}

}  // namespace
}  // namespace homeward::net

namespace homeward::net {
namespace {

TEST_F(Rooms, RefereeTakesItsOwnRoomBackWhenTheStoreAnswersAgain) {
  RefereeHost& only = AddReferee("a");
  const std::string code = HostAndJoin();
  while (devices[0]->script->Applied() < 30) Pump(0.2);
  // There is no second referee, so the one that lost the room has to win it back itself, and that
  // counts as a takeover.
  store.SetFailing(true);
  Pump(2);
  EXPECT_FALSE(only.referee->Owns(code)) << "a store that does not answer loses the room";
  store.SetFailing(false);
  PlayToTheEnd();
  ASSERT_TRUE(devices[0]->script->Ended());
  EXPECT_GE(only.referee->Counts().takenOver, 1U);
  ExpectOneHistory(code);
}

}  // namespace
}  // namespace homeward::net

namespace homeward::net {
namespace {

TEST_F(Rooms, RefereeAnswersOnlyIntoTheInboxOfWhoAsked) {
  AddReferee("a");
  const std::string code = HostAndJoin();
  Pump(0.5);
  const std::size_t before = store.AllEvents().at(code).size();
  int forged = 0;
  auto spy = broker.Connect();
  // Counts payloads on the event subject that are not events, which is what a lobby or sync reply
  // misdirected there would be.
  spy->Subscribe(EventSubject(code), [&](std::string_view, std::string_view payload) {
    if (!DecodeEvent(payload)) ++forged;
  });
  // A lobby user and a device name a room's events as the subject to reply on.
  auto lobbyUser = broker.Connect();
  lobbyUser->PublishWithReply(kLobbyJoinSubject, Encode(JoinRequest{code, "Eve", KeyOf('E'), kBox}),
                              EventSubject(code));
  devices[1]->transport->PublishWithReply(SyncSubject(code, "d1"), Encode(SyncRequest{0}),
                                          EventSubject(code));
  // This subject does lie in an inbox, but in that of d0 while d1 asks, so a check for any room
  // inbox would not be enough.
  devices[1]->transport->PublishWithReply(SyncSubject(code, "d1"), Encode(SyncRequest{0}),
                                          RoomInboxPrefix(code, "d0") + ".x.1");
  Pump(0.5);
  // Pump does not know the spy, so everything it received has waited until this call.
  spy->Poll();
  EXPECT_EQ(forged, 0);
  EXPECT_GE(store.AllEvents().at(code).size(), before);
  int refusals = 0;
  for (const std::string& line : referees[0]->log) {
    refusals += line.find("refused") != std::string::npos ? 1 : 0;
  }
  // At least one logged refusal for each of the three requests above, which shows they were turned
  // down and not merely lost.
  EXPECT_GE(refusals, 3);
}

}  // namespace
}  // namespace homeward::net
