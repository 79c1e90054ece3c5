// Online rooms under load: 200 devices in 50 rooms of four, each room's seat to play acting
// 0.5 s after the room's last event, for 30 s through the referee; then the same clients on a
// plain NATS echo, in the same run. Prints a section of bench/RESULTS.md and writes the figures
// as JSON. bench/online_bench.sh starts the server set it needs.

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "net/keys/creds.h"
#include "net/keys/jwt.h"
#include "net/keys/server_setup.h"
#include "net/nats/jetstream_room_store.h"
#include "net/room_code.h"
#include "net/subject.h"
#include "online/online_device.h"

namespace {

using homeward::testing::OnlineDevice;
using homeward::testing::SecondsNow;
using homeward::testing::ServerSet;
namespace net = homeward::net;

// Times here are in milliseconds, while the samples they come from are in seconds. With samples at
// 0 the two times are only placeholders.
struct Figures {
  double median = 0;
  double p99 = 0;
  std::size_t samples = 0;
};

// Takes its own copy, since it sorts. The median is the upper middle value, and p99 is the sample
// at 99 % of the count, capped at the last: of 200 sorted samples it reads indexes 100 and 198, of
// 4 it reads 2 and 3.
Figures Summarise(std::vector<double> seconds) {
  Figures figures;
  figures.samples = seconds.size();
  if (seconds.empty()) return figures;
  std::sort(seconds.begin(), seconds.end());
  figures.median = seconds[seconds.size() / 2] * 1000;
  figures.p99 = seconds[std::min(seconds.size() - 1, seconds.size() * 99 / 100)] * 1000;
  return figures;
}

// User and kernel time of a process so far, from its tick counts: 250 and 50 ticks at 100 a second
// give 3 s. A process whose stat file can't be read gives 0, so callers can't tell that from an
// idle one.
double CpuSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
  std::size_t at = text.rfind(')');
  if (at == std::string::npos) return 0;
  std::vector<std::string> fields;
  std::string field;
  // Skipping the parenthesis and the space after it makes fields[0] the process state. The command
  // may hold spaces and parentheses itself, so counting fields from the start of the line would
  // not be reliable.
  for (char c : text.substr(at + 2)) {
    if (c == ' ') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (fields.size() < 13) return 0;
  return static_cast<double>(std::stoll(fields[11]) + std::stoll(fields[12])) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Signs a fresh user token for the echo's connections. It lasts 3600 s from this call, which a
// long --seconds has to stay within, and the seed must belong to the same key whose public half
// the token names.
net::TransportOptions WithJwt(const ServerSet& servers, const net::NKey& signing,
                              const std::string& account, const std::string& name,
                              const net::UserPermissions& rights, const net::NKey& user) {
  net::TransportOptions options;
  options.servers = servers.nats;
  options.name = name;
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  options.jwt = net::UserJwt(signing, account, user.PublicKey(), name, rights, now, now + 3600);
  options.seed = user.Seed();
  return options;
}

// One room of the echo: four clients take turns to send a numbered message that a plain
// subscriber sends back to all of them, 0.5 s after the last one came back.
struct EchoRoom {
  std::string code;
  std::vector<std::unique_ptr<net::NatsTransport>> clients;
  std::vector<std::vector<long>> seen;  // per client, the numbers it received
  // The number the next message carries, or the one in flight carries while sentAt is set. It goes
  // up only once that message is back.
  long next = 1;
  int turn = 0;
  double lastBack = 0;
  // Negative while nothing is in flight, so it doubles as the flag that lets a room send.
  double sentAt = -1;
  std::vector<double> roundTrips;
};

}  // namespace

// Hosts and fills the rooms, plays them for the given time while measuring the referee's CPU, then
// compares the stored events with what each device applied. The echo follows with as many clients,
// think time and seconds, so that the two sets of round trips can be compared.
int main(int argc, char** argv) {
  double seconds = 30;
  double think = 0.5;
  int rooms = 50;
  std::string jsonPath;
  // Flags come in pairs with their value: an unknown flag is passed over with its value, and a
  // last flag without one is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--seconds") seconds = std::stod(argv[i + 1]);
    if (flag == "--rooms") rooms = std::stoi(argv[i + 1]);
    if (flag == "--think") think = std::stod(argv[i + 1]);
    if (flag == "--json") jsonPath = argv[i + 1];
  }
  // Must come before the keys and random room codes made below. A positive result means the
  // library was already initialised, so only a negative one is a failure.
  if (sodium_init() < 0) return 1;
  const std::optional<ServerSet> found = homeward::testing::FixtureServers();
  if (!found) {
    std::fprintf(stderr, "online_bench: needs HOMEWARD_ONLINE_DIR with a server set\n");
    return 1;
  }
  const ServerSet servers = *found;
  std::ifstream stateFile(servers.dir + "/servers.json");
  const nlohmann::json state = nlohmann::json::parse(stateFile);
  // The CPU figures cover this first referee alone, whatever others the file lists.
  const int refereePid = state["referees"][0]["pid"].get<int>();

  // The rooms: a host on seat 0 and three friends.
  std::vector<std::unique_ptr<OnlineDevice>> devices;
  net::HostRequest request;
  request.seats = {net::SeatKind::Person, net::SeatKind::Friend, net::SeatKind::Friend,
                   net::SeatKind::Friend};
  request.names = {"Host", "", "", ""};
  for (int room = 0; room < rooms; ++room) {
    auto host = std::make_unique<OnlineDevice>(servers, "host" + std::to_string(room));
    const std::string hosted = host->Host(request);
    if (!hosted.empty()) {
      std::fprintf(stderr, "online_bench: hosting failed: %s\n", hosted.c_str());
      return 1;
    }
    const std::string code = host->Grant().code;
    // Each room adds its host and then its three friends, so room r holds devices 4r to 4r + 3:
    // room 2 has 8 to 11. The loops that step by 4 rely on this order.
    devices.push_back(std::move(host));
    for (int seat = 1; seat < 4; ++seat) {
      auto friendDevice = std::make_unique<OnlineDevice>(servers, "friend" + std::to_string(room));
      const std::string joined = friendDevice->Join(code);
      if (!joined.empty()) {
        std::fprintf(stderr, "online_bench: joining failed: %s\n", joined.c_str());
        return 1;
      }
      devices.push_back(std::move(friendDevice));
    }
  }
  const auto pollAll = [&] {
    for (auto& device : devices) device->Poll();
  };
  const double settle = SecondsNow() + 3;
  while (SecondsNow() < settle) pollAll();
  for (auto& device : devices) device->Script().SetThinkTime(think);
  for (std::size_t i = 0; i < devices.size(); i += 4) devices[i]->Start();

  // Read after the settling time, so that hosting and joining stay out of the referee's CPU time;
  // the second reading comes before the drain for the same reason.
  const double cpuBefore = CpuSeconds(refereePid);
  const double end = SecondsNow() + seconds;
  while (SecondsNow() < end) {
    pollAll();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const double cpuUsed = CpuSeconds(refereePid) - cpuBefore;
  for (auto& device : devices) device->Script().SetPlaying(false);
  // Events still on their way get three seconds to reach the devices, or the comparison below
  // would count them as lost.
  const double drain = SecondsNow() + 3;
  while (SecondsNow() < drain) pollAll();

  // What the stream holds against what each device applied.
  const std::optional<net::Creds> creds =
      net::ParseCreds(*net::ReadTextFile(servers.keys + "/" + net::kRefereeCreds));
  net::TransportOptions refereeOptions;
  refereeOptions.servers = servers.nats;
  refereeOptions.jwt = creds->jwt;
  refereeOptions.seed = creds->seed;
  // Declared before the store that uses its connection, so it is destroyed after it.
  net::NatsTransport reader(refereeOptions);
  reader.WaitConnected(10);
  net::JetStreamRoomStore store(reader.Connection());
  (void)store.Prepare(1);
  std::vector<double> roundTrips;
  long events = 0;
  long lost = 0;
  long doubled = 0;
  long acts = 0;
  for (std::size_t i = 0; i < devices.size(); i += 4) {
    std::vector<net::StoredEvent> stored;
    store.Events(devices[i]->Grant().code, stored);
    events += static_cast<long>(stored.size());
    for (std::size_t k = 0; k < stored.size(); ++k) {
      const std::optional<net::Event> event = net::DecodeEvent(stored[k].payload);
      // Event numbers start at 1 and follow the stored order, so index 2 must hold number 3. A
      // stream of 1, 2, 2, 3 adds two, since everything after a repeat is out of step; an event
      // that can't be decoded counts too.
      if (!event || event->n != static_cast<std::int64_t>(k) + 1) ++doubled;
    }
    for (std::size_t j = i; j < i + 4; ++j) {
      homeward::testing::ScriptedDevice& script = devices[j]->Script();
      // Summed per device: with 40 events stored, a device that applied 38 adds 2, and an event
      // missed by the whole room adds 4.
      lost += static_cast<long>(stored.size()) - static_cast<long>(script.Applied());
      doubled += script.Problem().empty() ? 0 : 1;
      acts += script.ActsSent();
      roundTrips.insert(roundTrips.end(), script.RoundTrips().begin(), script.RoundTrips().end());
    }
  }
  const Figures referee = Summarise(roundTrips);
  // Nothing below may use the devices; their figures have all been copied out by now.
  devices.clear();

  // The same clients on a plain echo.
  const net::NKey signing = *net::NKey::FromSeed(
      net::ReadTextFile(servers.keys + "/" + net::kSigningSeed)->substr(0, 58));
  const std::string account =
      net::ReadTextFile(servers.keys + "/" + net::kAccountPublic)->substr(0, 56);
  const net::NKey echoKey = net::NKey::Generate(net::NKey::Kind::User);
  net::NatsTransport echo(
      WithJwt(servers, signing, account, "echo", {{"echo.>"}, {"echo.>"}}, echoKey));
  echo.WaitConnected(10);
  echo.Subscribe("echo.*.act.*", [&](std::string_view subject, std::string_view payload) {
    // The code is cut out by position, after the five characters of "echo.": "echo.ABCDEF.act.2"
    // gives "ABCDEF". This holds only for codes of six characters.
    const std::string code(subject.substr(5, 6));
    echo.Publish("echo." + code + ".ev", payload);
  });
  std::vector<std::unique_ptr<EchoRoom>> echoRooms;
  for (int room = 0; room < rooms; ++room) {
    auto echoRoom = std::make_unique<EchoRoom>();
    echoRoom->code = net::MakeRoomCode(
        [](int n) { return static_cast<int>(randombytes_uniform(static_cast<uint32_t>(n))); });
    // The callbacks below index this by seat, so it needs its four entries before any client
    // subscribes.
    echoRoom->seen.resize(4);
    for (int seat = 0; seat < 4; ++seat) {
      const net::NKey user = net::NKey::Generate(net::NKey::Kind::User);
      const std::string base = "echo." + echoRoom->code;
      auto client = std::make_unique<net::NatsTransport>(
          WithJwt(servers, signing, account, "echo" + std::to_string(room),
                  {{base + ".act." + std::to_string(seat)}, {base + ".ev"}}, user));
      // The room lives on the heap, so this pointer stays good when its owner moves into
      // echoRooms.
      EchoRoom* raw = echoRoom.get();
      client->Subscribe(base + ".ev", [raw, seat](std::string_view, std::string_view payload) {
        const long n = std::atol(std::string(payload).c_str());
        raw->seen[static_cast<std::size_t>(seat)].push_back(n);
        // Only the sender's own copy is timed, giving one sample per message, and a repeat or an
        // old number changes nothing but the seen list.
        if (seat == raw->turn && n == raw->next && raw->sentAt >= 0) {
          raw->roundTrips.push_back(SecondsNow() - raw->sentAt);
          raw->sentAt = -1;
          raw->lastBack = SecondsNow();
          raw->turn = (raw->turn + 1) % 4;
          ++raw->next;
        }
      });
      echoRoom->clients.push_back(std::move(client));
    }
    echoRooms.push_back(std::move(echoRoom));
  }
  for (auto& room : echoRooms) {
    for (auto& client : room->clients) client->WaitConnected(10);
  }
  echo.Flush(5);
  const double echoEnd = SecondsNow() + seconds;
  while (SecondsNow() < echoEnd) {
    echo.Poll();
    const double now = SecondsNow();
    for (auto& room : echoRooms) {
      for (auto& client : room->clients) client->Poll();
      // One message at a time per room: until it returns, the room sends nothing more. The clock
      // was read at the top of the sweep, so time spent polling before the send counts in the
      // round trip.
      if (room->sentAt < 0 && now - room->lastBack >= think) {
        room->sentAt = now;
        room->clients[static_cast<std::size_t>(room->turn)]->Publish(
            "echo." + room->code + ".act." + std::to_string(room->turn),
            std::to_string(room->next));
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const double echoDrain = SecondsNow() + 1;
  while (SecondsNow() < echoDrain) {
    echo.Poll();
    for (auto& room : echoRooms) {
      for (auto& client : room->clients) client->Poll();
    }
  }
  std::vector<double> echoTrips;
  long echoLost = 0;
  long echoDoubled = 0;
  for (auto& room : echoRooms) {
    echoTrips.insert(echoTrips.end(), room->roundTrips.begin(), room->roundTrips.end());
    // With next at 5, five messages were sent if one is still in flight, otherwise four.
    const long sent = room->next - (room->sentAt >= 0 ? 0 : 1);
    for (const std::vector<long>& seen : room->seen) {
      std::vector<long> sorted = seen;
      // Sorting brings repeats together so that unique can drop them: 1, 2, 2, 3 leaves three of
      // four, one doubled.
      std::sort(sorted.begin(), sorted.end());
      echoDoubled += static_cast<long>(sorted.size()) -
                     static_cast<long>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
      echoLost +=
          sent - static_cast<long>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
    }
  }
  const Figures plain = Summarise(echoTrips);

  const double cpuPerEvent = events > 0 ? cpuUsed / static_cast<double>(events) : 0;
  // How many such rooms one fully used core would carry: 50 rooms for 30 s on 3 s of CPU time make
  // 500.
  const double roomsPerCore = cpuUsed > 0 ? rooms * seconds / cpuUsed : 0;
  nlohmann::json figures{
      {"rooms", rooms},
      {"devices", rooms * 4},
      {"seconds", seconds},
      {"think", think},
      {"referee",
       {{"medianMs", referee.median}, {"p99Ms", referee.p99}, {"samples", referee.samples}}},
      {"echo", {{"medianMs", plain.median}, {"p99Ms", plain.p99}, {"samples", plain.samples}}},
      {"acts", acts},
      {"events", events},
      {"refereeCpuSeconds", cpuUsed},
      {"cpuPerEventUs", cpuPerEvent * 1e6},
      {"roomsPerCore", roomsPerCore},
      {"lost", lost},
      {"doubled", doubled},
      {"echoLost", echoLost},
      {"echoDoubled", echoDoubled}};
  if (!jsonPath.empty()) std::ofstream(jsonPath) << figures.dump(2) << "\n";
  std::printf("%s\n", figures.dump().c_str());
  // Only the referee's rooms decide the exit status; the echo's losses and repeats are just
  // reported.
  return lost == 0 && doubled == 0 ? 0 : 1;
}
