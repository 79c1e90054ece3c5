#include <gtest/gtest.h>
#include <signal.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "net/keys/creds.h"
#include "net/keys/jwt.h"
#include "net/keys/server_setup.h"
#include "net/nats/jetstream_room_store.h"
#include "net/room.h"
#include "net/room_access.h"
#include "net/room_match.h"
#include "net/subject.h"
#include "online/online_device.h"
#include "support/room_replay.h"

extern char** environ;

namespace homeward::testing {
namespace {

// Runs every device until `done` holds or `seconds` of real time have passed.
bool RunUntil(const std::vector<OnlineDevice*>& devices, const std::function<bool()>& done,
              double seconds) {
  const double end = SecondsNow() + seconds;
  while (SecondsNow() < end) {
    for (OnlineDevice* device : devices) device->Poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

bool AllEnded(const std::vector<OnlineDevice*>& devices) {
  for (OnlineDevice* device : devices) {
    if (!device->Script().Ended()) return false;
  }
  return true;
}

net::HostRequest PeopleOnly() {
  net::HostRequest request;
  request.seats = {net::SeatKind::Person, net::SeatKind::Friend, net::SeatKind::Person,
                   net::SeatKind::Empty};
  request.names = {"Ann", "", "Cy", ""};
  request.level = 2;
  return request;
}

// The room's events as the stream keeps them, read with the referee's credentials.
std::vector<std::string> StoredEvents(const ServerSet& servers, const std::string& code) {
  const std::optional<net::Creds> creds =
      net::ParseCreds(*net::ReadTextFile(servers.keys + "/" + net::kRefereeCreds));
  net::TransportOptions options;
  options.servers = servers.nats;
  options.jwt = creds->jwt;
  options.seed = creds->seed;
  net::NatsTransport transport(options);
  EXPECT_TRUE(transport.WaitConnected(10));
  net::JetStreamRoomStore store(transport.Connection());
  // A cluster that just lost a node may still be choosing the stream's leader.
  std::string prepared = "not tried";
  std::vector<net::StoredEvent> stored;
  net::StoreResult read = net::StoreResult::Failed;
  for (double end = SecondsNow() + 30; SecondsNow() < end && read != net::StoreResult::Done;) {
    if (!prepared.empty()) prepared = store.Prepare(static_cast<int>(servers.nats.size()));
    if (prepared.empty()) read = store.Events(code, stored);
  }
  EXPECT_EQ(prepared, "");
  EXPECT_EQ(read, net::StoreResult::Done);
  std::vector<std::string> payloads;
  for (const net::StoredEvent& event : stored) payloads.push_back(event.payload);
  return payloads;
}

// Every event once, in order, the same on each device and in the stream, and a match that
// replays from its seed, whose hash the start announced.
void ExpectOneTrueHistory(const ServerSet& servers, const std::vector<OnlineDevice*>& devices) {
  const std::vector<std::string> stored = StoredEvents(servers, devices[0]->Grant().code);
  ASSERT_FALSE(stored.empty());
  std::vector<net::Event> events;
  for (const std::string& payload : stored) {
    std::optional<net::Event> event = net::DecodeEvent(payload);
    ASSERT_TRUE(event) << payload;
    ASSERT_EQ(event->n, static_cast<std::int64_t>(events.size()) + 1) << "numbered once each";
    events.push_back(std::move(*event));
  }
  for (OnlineDevice* device : devices) {
    EXPECT_EQ(device->Script().Problem(), "");
    EXPECT_EQ(device->Script().Events(), events);
  }
  EXPECT_EQ(ReplayProblem(events), "");
  const net::Event& won = events.back();
  ASSERT_EQ(won.kind, net::Event::Kind::Won);
  net::RoomSeed seed{};
  ASSERT_EQ(sodium_hex2bin(seed.data(), seed.size(), won.seed.c_str(), won.seed.size(), nullptr,
                           nullptr, nullptr),
            0);
  unsigned char hash[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(hash, seed.data(), seed.size());
  for (const net::Event& event : events) {
    if (event.kind == net::Event::Kind::Started) {
      EXPECT_EQ(event.seedHash, net::HexOf(hash, sizeof hash));
    }
  }
}

struct Online : ::testing::Test {
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    std::optional<ServerSet> found = FixtureServers();
    if (!found) GTEST_SKIP() << "needs a server set (HOMEWARD_ONLINE_DIR)";
    servers = *found;
    host = std::make_unique<OnlineDevice>(servers, "host");
    friendDevice = std::make_unique<OnlineDevice>(servers, "friend");
    devices = {host.get(), friendDevice.get()};
  }

  // A room of the host (seats 0 and 2) and a friend (seat 1), started.
  void HostAndJoin() {
    ASSERT_EQ(host->Host(PeopleOnly()), "");
    ASSERT_EQ(host->Grant().seats, (std::vector<int>{0, 2}));
    ASSERT_EQ(friendDevice->Join(host->Grant().code), "");
    ASSERT_EQ(friendDevice->Grant().seats, std::vector<int>{1});
    // The host starts once it has seen the friend join: a start after an older event is
    // refused.
    ASSERT_TRUE(RunUntil(
        devices,
        [&] { return friendDevice->Script().Applied() >= 2 && host->Script().Applied() >= 2; },
        10));
    host->Start();
  }

  ServerSet servers;
  std::unique_ptr<OnlineDevice> host;
  std::unique_ptr<OnlineDevice> friendDevice;
  std::vector<OnlineDevice*> devices;
};

TEST_F(Online, RefereePlaysARoomToTheEndOverNats) {
  HostAndJoin();
  ASSERT_TRUE(RunUntil(
      devices, [&] { return AllEnded(devices); }, 120));
  EXPECT_EQ(host->Script().Winner(), friendDevice->Script().Winner());
  EXPECT_EQ(host->Script().Board(), friendDevice->Script().Board());
  ExpectOneTrueHistory(servers, devices);
}

// A connection of its own, that keeps what the server reports.
struct Watcher {
  std::vector<std::string> errors;
  std::unique_ptr<net::NatsTransport> transport;
  int delivered = 0;

  Watcher(const ServerSet& servers, const std::string& name, const std::string& jwt,
          const std::string& seed, const std::string& inbox = {}) {
    net::TransportOptions options;
    options.name = name;
    options.servers = servers.nats;
    options.jwt = jwt;
    options.seed = seed;
    options.inboxPrefix = inbox;
    options.onError = [this](const std::string& error) { errors.push_back(error); };
    transport = std::make_unique<net::NatsTransport>(options);
  }
  // Polls until `done` holds or the time is up; says whether it held. The server's refusals
  // arrive when they arrive, so a check waits for them rather than for a fixed time.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = SecondsNow() + seconds;
    while (SecondsNow() < end) {
      transport->Poll();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  void Run(double seconds) {
    RunUntil([] { return false; }, seconds);
  }
  [[nodiscard]] bool Saw(const std::string& text) const {
    for (const std::string& error : errors) {
      if (error.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

// The client library says only that no server would take the connection; the server's log
// says why.
bool RefusedByTheServer(const ServerSet& servers, const std::string& name) {
  const std::optional<std::string> log = net::ReadTextFile(servers.dir + "/node0/nats.log");
  return log && log->find("C:" + name + "\" - authentication error") != std::string::npos;
}

net::NKey SigningKey(const ServerSet& servers) {
  return *net::NKey::FromSeed(
      net::ReadTextFile(servers.keys + "/" + net::kSigningSeed)->substr(0, 58));
}

std::string AccountKey(const ServerSet& servers) {
  return net::ReadTextFile(servers.keys + "/" + net::kAccountPublic)->substr(0, 56);
}

TEST_F(Online, ServerRefusesAnotherRoomAnotherSeatAnonymousAndExpiredCredentials) {
  HostAndJoin();
  OnlineDevice other(servers, "other");
  ASSERT_EQ(other.Host(PeopleOnly()), "");
  const std::string room = host->Grant().code;
  const std::string elsewhere = other.Grant().code;
  ASSERT_NE(room, elsewhere);
  std::vector<OnlineDevice*> everyone{host.get(), friendDevice.get(), &other};
  friendDevice->Script().SetPlaying(false);
  host->Script().SetPlaying(false);
  ASSERT_TRUE(RunUntil(
      everyone,
      [&] { return friendDevice->Script().Applied() >= 3 && other.Script().Applied() >= 1; }, 10))
      << "friend " << friendDevice->Script().Applied() << ", other " << other.Script().Applied();
  const std::int64_t before = friendDevice->Script().Applied();

  // The friend's device, with its own room's credentials.
  net::NatsTransport& mine = friendDevice->Room();
  int strays = 0;
  mine.Subscribe(net::EventSubject(elsewhere),
                 [&](std::string_view, std::string_view) { ++strays; });
  mine.Subscribe("room.*.ev", [&](std::string_view, std::string_view) { ++strays; });
  mine.Publish(net::ActSubject(elsewhere, 0), net::Encode(net::Act{net::Act::Kind::Throw, -1, 1}));
  mine.Publish(net::ActSubject(room, 0), net::Encode(net::Act{net::Act::Kind::Throw, -1, before}));
  mine.Publish(net::ControlSubject(room), net::Encode(net::Act{net::Act::Kind::Close, -1, before}));
  mine.Publish(net::EventSubject(room), R"({"n":99,"kind":"closed","reason":"hostLeft"})");
  other.Start();
  ASSERT_TRUE(RunUntil(
      everyone, [&] { return other.Script().Applied() >= 4; }, 10));
  std::vector<std::string> errors;
  int violations = 0;
  const auto takeViolations = [&] {
    for (std::string& error : friendDevice->TakeErrors()) {
      violations += error.find("Permissions Violation") != std::string::npos ? 1 : 0;
      errors.push_back(std::move(error));
    }
    return violations >= 6;
  };
  RunUntil(everyone, takeViolations, 30);
  // None more may follow once the six have come.
  RunUntil(
      everyone, [&] { return takeViolations() && violations > 6; }, 1.0);
  EXPECT_EQ(violations, 6) << ::testing::PrintToString(errors);
  EXPECT_EQ(strays, 0) << "nothing of another room arrives";
  EXPECT_EQ(friendDevice->Script().Applied(), before) << "no act of another seat was played";
  EXPECT_EQ(friendDevice->Script().Problem(), "");

  // The lobby's credentials reach no room.
  const std::optional<net::Creds> lobbyCreds =
      net::ParseCreds(*net::ReadTextFile(servers.keys + "/" + net::kLobbyCreds));
  Watcher lobby(servers, "lobby", lobbyCreds->jwt, lobbyCreds->seed,
                std::string(net::kLobbyInboxPrefix));
  ASSERT_TRUE(lobby.transport->WaitConnected(10));
  lobby.transport->Subscribe(net::EventSubject(room),
                             [&](std::string_view, std::string_view) { ++lobby.delivered; });
  lobby.Run(0.5);
  lobby.transport->Publish(net::ActSubject(room, 1), "{}");
  lobby.RunUntil(
      [&] {
        return lobby.Saw("Permissions Violation for Subscription") &&
               lobby.Saw("Permissions Violation for Publish");
      },
      30);
  EXPECT_TRUE(lobby.Saw("Permissions Violation for Subscription"))
      << ::testing::PrintToString(lobby.errors);
  EXPECT_TRUE(lobby.Saw("Permissions Violation for Publish"));
  EXPECT_EQ(lobby.delivered, 0) << "the lobby's credentials read no room's events";

  // No credentials at all: no connection.
  Watcher anonymous(servers, "anonymous", "", "");
  EXPECT_FALSE(anonymous.transport->WaitConnected(2));
  EXPECT_TRUE(RefusedByTheServer(servers, "anonymous"));

  // Credentials for the friend's seat that run out in five seconds, and some that already have.
  const net::SubjectRights rights = net::RoomRights(room, "d1", {1}, false);
  const net::NKey signing = SigningKey(servers);
  const net::NKey user = net::NKey::Generate(net::NKey::Kind::User);
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  Watcher brief(servers, "brief",
                net::UserJwt(signing, AccountKey(servers), user.PublicKey(), "brief",
                             {rights.publish, rights.subscribe}, now, now + 5),
                user.Seed(), net::RoomInboxPrefix(room, "d1"));
  ASSERT_TRUE(brief.transport->WaitConnected(10)) << "accepted while it is good";
  // Once they run out the server drops the connection and refuses it again. Its words for the
  // drop ("User Authentication Expired") reach the client library, but libnats hands its error
  // callback only the connection's last error, which its reconnect clears when the callback
  // runs late: the server's log is the witness that does not race.
  brief.RunUntil(
      [&] {
        return brief.transport->State() != net::ConnectionState::Connected &&
               RefusedByTheServer(servers, "brief");
      },
      30);
  EXPECT_NE(brief.transport->State(), net::ConnectionState::Connected);
  EXPECT_TRUE(RefusedByTheServer(servers, "brief")) << ::testing::PrintToString(brief.errors);
  Watcher stale(servers, "stale",
                net::UserJwt(signing, AccountKey(servers), user.PublicKey(), "stale",
                             {rights.publish, rights.subscribe}, now - 60, now - 10),
                user.Seed(), net::RoomInboxPrefix(room, "d1"));
  EXPECT_FALSE(stale.transport->WaitConnected(2));
  EXPECT_TRUE(RefusedByTheServer(servers, "stale"));
  // A token the account did not sign.
  const net::NKey forger = net::NKey::Generate(net::NKey::Kind::Account);
  Watcher forged(
      servers, "forged",
      net::UserJwt(forger, AccountKey(servers), user.PublicKey(), "forged", {{">"}, {">"}}, now, 0),
      user.Seed());
  EXPECT_FALSE(forged.transport->WaitConnected(2));
  EXPECT_TRUE(RefusedByTheServer(servers, "forged"));
}

TEST_F(Online, SecondRefereeTakesOverAKilledOneAndEveryMoveAppliesOnce) {
  SpawnedReferee first(servers, "first");
  ASSERT_TRUE(first.WaitReady(30)) << first.Log();
  HostAndJoin();
  ASSERT_TRUE(RunUntil(
      devices, [&] { return host->Script().Applied() >= 60; }, 60));
  SpawnedReferee second(servers, "second");
  ASSERT_TRUE(second.WaitReady(30)) << second.Log();
  first.Kill();
  ASSERT_TRUE(RunUntil(
      devices, [&] { return AllEnded(devices); }, 120))
      << second.Log();
  EXPECT_NE(second.Log().find("took over room " + host->Grant().code), std::string::npos)
      << second.Log();
  ExpectOneTrueHistory(servers, devices);
}

TEST_F(Online, ClusterLosesANodeInTheMiddleOfAMatch) {
  ASSERT_EQ(servers.nodePids.size(), 3U);
  HostAndJoin();
  ASSERT_TRUE(RunUntil(
      devices, [&] { return host->Script().Applied() >= 60; }, 60));
  kill(servers.nodePids[0], SIGKILL);
  ASSERT_TRUE(RunUntil(
      devices, [&] { return AllEnded(devices); }, 180));
  ExpectOneTrueHistory(servers, devices);
}

}  // namespace
}  // namespace homeward::testing
