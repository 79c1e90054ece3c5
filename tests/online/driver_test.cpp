/*
 * Plays whole matches between separate game processes over a real server and checks that they end
 * on the same board. A test starts the host, waits for the room's code to appear in its trace, and
 * starts a guest whose script joins with that code. Afterwards the events kept by the server are
 * read back, replayed into a position and compared with the boards the processes dumped. The
 * fixture must write online.json before a process starts, since its path is on the command line.
 * One test kills the guest midway and another cuts its connection.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/keys/creds.h"
#include "net/keys/server_setup.h"
#include "net/nats/jetstream_room_store.h"
#include "net/nats/nats_transport.h"
#include "online/cut_proxy.h"
#include "online/online_device.h"
#include "rules/position.h"
#include "support/room_replay.h"

namespace homeward::testing {
namespace {

// The game's headless driver as a process of its own, playing one device of a room from a
// script, its trace in a file the test reads while it runs. Killed by its id when it goes.
class Driver {
 public:
  // `name` picks the folder for the script, trace and error output, so two drivers in one test
  // need different names.
  Driver(const ServerSet& servers, const std::string& name, const std::string& script,
         std::vector<std::string> extra = {}) {
    const std::string folder = servers.dir + "/" + name;
    std::filesystem::create_directories(folder);
    const std::string scriptPath = folder + "/script.jsonl";
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the process starts.
    std::ofstream(scriptPath) << script;
    out_ = folder + "/trace.jsonl";
    err_ = folder + "/stderr.txt";
    std::vector<std::string> args{HOMEWARD_HEADLESS_BIN, "--online-config",
                                  servers.dir + "/online.json"};
    // Extra options go in front of the script's path, which stays the last argument.
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(scriptPath);
    pid_ = SpawnWithOutput(std::move(args), out_, err_);
  }
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;
  ~Driver() { Kill(); }

  // The trace's lines so far.
  [[nodiscard]] std::vector<nlohmann::json> Lines() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(out_);
    std::string text;
    while (std::getline(in, text)) {
      // The process may be in the middle of writing its last line. With exceptions turned off, an
      // incomplete line parses as discarded and is left out; the next call reads the file from the
      // start and finds it whole.
      nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
      if (!line.is_discarded()) lines.push_back(std::move(line));
    }
    return lines;
  }
  // The first trace line that `match` takes, waiting for it up to `seconds`.
  [[nodiscard]] std::optional<nlohmann::json> WaitFor(
      const std::function<bool(const nlohmann::json&)>& match, double seconds) const {
    for (const double end = SecondsNow() + seconds; SecondsNow() < end;) {
      for (const nlohmann::json& line : Lines()) {
        if (match(line)) return line;
      }
      if (!Running()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
  }
  [[nodiscard]] bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  // The exit status once it ends by itself, or -1 after `seconds`.
  int Wait(double seconds) {
    for (const double end = SecondsNow() + seconds; SecondsNow() < end && pid_ > 0;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // The child is reaped at this point and its id may be given to another process, so Kill
        // must not use it again.
        pid_ = -1;
        // A death by signal is reported the way shells do it: SIGKILL, number 9, gives 137, so a
        // crash cannot pass for exit status 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }
  void Kill() {
    // Does nothing once Wait has collected the process or after an earlier Kill, so the destructor
    // can follow either.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    // Collects the killed process, so no zombie stays behind and its files no longer change.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  [[nodiscard]] std::string Errors() const {
    std::ifstream in(err_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The last dump of the match.
  [[nodiscard]] std::optional<nlohmann::json> GameDump() const {
    std::optional<nlohmann::json> last;
    for (const nlohmann::json& line : Lines()) {
      // Later dumps replace earlier ones; with none in the trace the result stays empty.
      if (line.contains("dump") && line["dump"] == "game") last = line["value"];
    }
    return last;
  }

 private:
  int pid_ = -1;
  std::string out_;
  std::string err_;
};

std::string Script(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The dump comes after the wait for "won", so it shows the final board. Seat 0 is the host's and
// seat 1, the "friend", is the guest's, which the test with the killed guest relies on.
const std::string kHost =
    Script({R"({"host": {"seats": ["person", "friend", "empty", "empty"]}})",
            R"({"autoplay": true})", R"({"start": true})",
            R"({"until": {"event": "won", "seconds": 600}})", R"({"dump": "game"})"});

// The code is placed between the quotes of the JSON line without escaping, so it must not hold
// quotes or backslashes.
std::string JoinScript(const std::string& code) {
  return Script({R"({"join": ")" + code + R"("})", R"({"autoplay": true})",
                 R"({"until": {"event": "won", "seconds": 600}})", R"({"dump": "game"})"});
}

// Where the room's moves put the tokens, from its events.
rules::Position PositionOf(const std::vector<net::Event>& events) {
  rules::Position position;
  // A move is applied with the face of the latest throw before it. With a throw of 6 followed by a
  // move of token 2, the call is Apply(seat, 2, 6), so the events must come in stream order.
  int face = 0;
  for (const net::Event& event : events) {
    if (event.kind == net::Event::Kind::Thrown) face = event.face;
    if (event.kind == net::Event::Kind::Moved) position.Apply(event.seat, event.token, face);
  }
  return position;
}

// The board of a dump is the position: each token's field, slot and finish.
void ExpectBoard(const nlohmann::json& dump, const rules::Position& position) {
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    EXPECT_EQ(dump["finishedTokenCount"][seat], position.FinishedCount(seat)) << "seat " << seat;
    for (int token = 0; token < rules::kTokens; ++token) {
      // The dump is indexed by seat and then by token, in the same numbering as the position.
      const nlohmann::json& shown = dump["tokens"][seat][token];
      const rules::TokenState& state = position.Token(seat, token);
      EXPECT_EQ(shown["currentStepIndex"], state.StepIndex()) << seat << "/" << token;
      EXPECT_EQ(shown["currentHomeIndex"], state.HomeIndex()) << seat << "/" << token;
      EXPECT_EQ(shown["isInFinish"], state.IsInFinish()) << seat << "/" << token;
    }
  }
}

struct OnlineDrivers : ::testing::Test {
  void SetUp() override {
    std::optional<ServerSet> found = FixtureServers();
    // Skipping in SetUp also keeps the test's body from running, so no test starts a driver
    // without servers.
    if (!found) GTEST_SKIP() << "needs a server set (HOMEWARD_ONLINE_DIR)";
    servers = *found;
    WriteConfig(servers.nats.front());
  }

  // The drivers' online.json, as scripts/online.sh writes it.
  void WriteConfig(const std::string& url) {
    const std::optional<std::string> lobby =
        net::ReadTextFile(servers.keys + "/" + net::kLobbyCreds);
    // This returns from the helper only, but gtest does not run a test's body after a fatal
    // failure in SetUp.
    ASSERT_TRUE(lobby);
    std::ofstream(servers.dir + "/online.json") << nlohmann::json{{"nats", url}, {"lobby", *lobby}};
  }

  // The room's code, once the host's driver has it.
  std::string CodeOf(const Driver& host) {
    // value() with a default lets lines without a "kind" pass as no match instead of throwing. If
    // no room line comes within 60 seconds, the code is empty and the caller's check for six
    // characters fails.
    const std::optional<nlohmann::json> room = host.WaitFor(
        [](const nlohmann::json& line) { return line.value("kind", "") == "room"; }, 60);
    if (!room) return {};
    return (*room)["code"].get<std::string>();
  }

  // The room's events as the stream keeps them, read with the referee's credentials.
  std::vector<net::Event> RefereeRecord(const std::string& code) {
    const std::optional<net::Creds> creds =
        net::ParseCreds(*net::ReadTextFile(servers.keys + "/" + net::kRefereeCreds));
    net::TransportOptions options;
    options.servers = servers.nats;
    options.jwt = creds->jwt;
    options.seed = creds->seed;
    net::NatsTransport transport(options);
    // EXPECT is used here because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(transport.WaitConnected(10));
    net::JetStreamRoomStore store(transport.Connection());
    EXPECT_EQ(store.Prepare(1), "");
    std::vector<net::StoredEvent> stored;
    EXPECT_EQ(store.Events(code, stored), net::StoreResult::Done);
    std::vector<net::Event> events;
    for (const net::StoredEvent& event : stored) {
      std::optional<net::Event> decoded = net::DecodeEvent(event.payload);
      EXPECT_TRUE(decoded) << event.payload;
      // An event that cannot be decoded has already failed the test above; leaving it out lets the
      // others still be compared.
      if (decoded) events.push_back(std::move(*decoded));
    }
    return events;
  }

  // Both boards and the referee's record agree: every event applied once, the same position.
  void ExpectOneMatch(const Driver& a, const Driver& b, const std::string& code) {
    const std::optional<nlohmann::json> first = a.GameDump();
    const std::optional<nlohmann::json> second = b.GameDump();
    // The process's error output goes with the failure, as it may tell why no dump was written.
    ASSERT_TRUE(first) << a.Errors();
    ASSERT_TRUE(second) << b.Errors();
    const std::vector<net::Event> events = RefereeRecord(code);
    ASSERT_FALSE(events.empty());
    ASSERT_EQ(events.back().kind, net::Event::Kind::Won);
    EXPECT_EQ(ReplayProblem(events), "");
    // The two boards are compared with each other first and then each with the replayed events, so
    // a mistake shared by both drivers is found too.
    EXPECT_EQ((*first)["finishedTokenCount"], (*second)["finishedTokenCount"]);
    EXPECT_EQ((*first)["tokens"], (*second)["tokens"]);
    ExpectBoard(*first, PositionOf(events));
    ExpectBoard(*second, PositionOf(events));
    // Pointers into the optionals spare a copy of each dump.
    for (const nlohmann::json* dump : {&*first, &*second}) {
      EXPECT_EQ((*dump)["room"]["code"], code);
      // A lost event would leave the count too low and a doubled one too high, while "applied"
      // must have reached the number of the last event.
      EXPECT_EQ((*dump)["room"]["applied"], events.back().n);
      EXPECT_EQ((*dump)["room"]["events"], events.size());
    }
  }

  ServerSet servers;
};

TEST_F(OnlineDrivers, TwoDriversPlayAMatchToItsEndAndAgreeWithTheReferee) {
  Driver host(servers, "host", kHost);
  const std::string code = CodeOf(host);
  // Stops here if the host never got a room, since the guest's script would have no code to join
  // with.
  ASSERT_EQ(code.size(), 6U) << host.Errors();
  Driver guest(servers, "guest", JoinScript(code));
  ASSERT_EQ(guest.Wait(600), 0) << guest.Errors();
  // Both are in the same match, so once the guest has finished, the host needs only a short time
  // more.
  ASSERT_EQ(host.Wait(60), 0) << host.Errors();
  ExpectOneMatch(host, guest, code);
}

TEST_F(OnlineDrivers, AKilledDriversSeatIsPlayedByTheComputerAndTheMatchEnds) {
  Driver host(servers, "host", kHost);
  const std::string code = CodeOf(host);
  ASSERT_EQ(code.size(), 6U) << host.Errors();
  Driver guest(servers, "guest", JoinScript(code));
  // Well into the match, once a seat has three tokens home, the guest's game goes.
  ASSERT_TRUE(guest.WaitFor(
      [](const nlohmann::json& line) {
        return line.value("kind", "") == "text" && line.value("text", "") == "3" &&
               line.value("object", "").find("HomeCounters") != std::string::npos;
      },
      300))
      << guest.Errors();
  // SIGKILL leaves the guest no chance to announce that it is going, so the room has to find out
  // by itself.
  guest.Kill();
  ASSERT_EQ(host.Wait(600), 0) << host.Errors();
  const std::optional<nlohmann::json> dump = host.GameDump();
  ASSERT_TRUE(dump);
  // ExpectOneMatch needs a dump from both drivers, and the killed guest never reaches its own; the
  // host's board is compared with the record alone.
  const std::vector<net::Event> events = RefereeRecord(code);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, net::Event::Kind::Won);
  EXPECT_EQ(ReplayProblem(events), "");
  ExpectBoard(*dump, PositionOf(events));
  // The guest's seat went to the computer after its turns ran out, and the host saw it.
  bool handed = false;
  for (const net::Event& event : events) {
    // Seat 1 is the one kHost gives to the friend.
    handed = handed || (event.kind == net::Event::Kind::ToComputer && event.seat == 1);
  }
  EXPECT_TRUE(handed);
  EXPECT_EQ((*dump)["room"]["handedOver"][1], true);
}

TEST_F(OnlineDrivers, ACutConnectionReconnectsAndCatchesUpWithNoEventLostOrDoubled) {
  const std::string url = servers.nats.front();
  // The text after the last colon is the port: a URL ending in :4222 gives 4222. The proxy
  // connects to the loopback address, so it needs nothing else. Being declared before the drivers,
  // it outlives both.
  CutProxy proxy(std::stoi(url.substr(url.rfind(':') + 1)));
  Driver host(servers, "host", kHost);
  const std::string code = CodeOf(host);
  ASSERT_EQ(code.size(), 6U) << host.Errors();
  // The guest reaches the server through the proxy only.
  Driver guest(servers, "guest", JoinScript(code), {"--server", proxy.Url()});
  // Counts the trace lines that show the sprite dice_roll_1, as a measure of how far a driver's
  // match has come.
  auto throws = [](const Driver& driver) {
    int count = 0;
    for (const nlohmann::json& line : driver.Lines()) {
      count += line.value("sprite", "") == "dice_roll_1" ? 1 : 0;
    }
    return count;
  };
  // Twenty throws make sure that the match is well under way before the cut; the 120 seconds keep
  // a stuck guest from holding the test forever.
  for (const double end = SecondsNow() + 120; SecondsNow() < end && throws(guest) < 20;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_GE(throws(guest), 20) << guest.Errors();
  // The network goes for longer than the turn timer: the room plays on without the guest.
  proxy.Cut();
  // Counted after the cut, so a higher number later shows throws the host traced while the guest
  // was away.
  const int hostThrowsBefore = throws(host);
  std::this_thread::sleep_for(std::chrono::seconds(4));
  EXPECT_GT(throws(host), hostThrowsBefore) << "the room went on meanwhile";
  // WaitFor reads the trace from its beginning, so a notice shown during the sleep is found as
  // well.
  EXPECT_TRUE(guest.WaitFor(
      [](const nlohmann::json& line) {
        return line.value("object", "") == "Canvas/RoomNotice" && line.value("kind", "") == "show";
      },
      1))
      << "the guest's board says that the connection is lost";
  proxy.Restore();
  ASSERT_EQ(guest.Wait(600), 0) << guest.Errors();
  ASSERT_EQ(host.Wait(60), 0) << host.Errors();
  // The guest's event count and last number must equal the record's, which shows that it caught up
  // on what it missed during the cut.
  ExpectOneMatch(host, guest, code);
}

}  // namespace
}  // namespace homeward::testing
