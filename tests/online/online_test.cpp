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
#include "net/room_random.h"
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
  net::NatsOptions options;
  options.servers = servers.nats;
  options.jwt = creds->jwt;
  options.seed = creds->seed;
  net::NatsTransport transport(options);
  EXPECT_TRUE(transport.WaitConnected(10));
  net::JetStreamRoomStore store(transport.Connection());
  EXPECT_EQ(store.Prepare(static_cast<int>(servers.nats.size())), "");
  std::vector<net::StoredEvent> stored;
  EXPECT_EQ(store.Events(code, stored), net::StoreResult::Done);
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
  net::RoomRandom::Seed seed{};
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
    ASSERT_TRUE(RunUntil(
        devices, [&] { return friendDevice->Script().Applied() >= 2; }, 10));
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

}  // namespace
}  // namespace homeward::testing
