/*
 * Plays a device against a live server set and runs referee processes beside it. A device asks the
 * lobby over a short-lived connection, opens the sealed grant with its box key, then keeps a room
 * connection that a ScriptedDevice plays on. Host or Join must have returned an empty string
 * before Start, because the room connection and the script do not exist until then. The process
 * helpers write a referee's output to files, which is how a test learns that it is ready.
 */
#include "online/online_device.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "net/keys/creds.h"
#include "net/keys/server_setup.h"
#include "net/subject.h"

namespace homeward::testing {

// The steady clock does not jump when the system time is set, so deadlines hold. Only differences
// between two readings mean anything.
double SecondsNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::optional<ServerSet> FixtureServers() {
  const char* dir = std::getenv("HOMEWARD_ONLINE_DIR");
  if (dir == nullptr) return std::nullopt;
  std::ifstream in(std::string(dir) + "/servers.json");
  // With false as the last argument a parse error gives a discarded value instead of an exception.
  // That is not an object, so a missing or broken file ends in nullopt below.
  const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
  if (!state.is_object() || !state.contains("nats")) return std::nullopt;
  ServerSet servers;
  for (const auto& url : state["nats"]) servers.nats.push_back(url.get<std::string>());
  for (const auto& node : state["nodes"]) servers.nodePids.push_back(node["pid"].get<int>());
  servers.keys = state["keys"].get<std::string>();
  servers.dir = dir;
  return servers;
}

OnlineDevice::OnlineDevice(const ServerSet& servers, std::string name)
    : servers_(servers),
      name_(std::move(name)),
      key_(net::NKey::Generate(net::NKey::Kind::User)),
      box_(net::BoxKeyPair::Generate()) {}

// Returns an empty string on success, otherwise the step that failed or the lobby's own error. The
// lobby connection is a local and closes on return, while the room connection stays in room_.
std::string OnlineDevice::Ask(std::string_view subject, const std::string& payload) {
  const std::optional<std::string> text = net::ReadTextFile(servers_.keys + "/" + net::kLobbyCreds);
  const std::optional<net::Creds> creds = text ? net::ParseCreds(*text) : std::nullopt;
  if (!creds) return "no lobby creds";
  net::TransportOptions options;
  options.servers = servers_.nats;
  options.jwt = creds->jwt;
  options.seed = creds->seed;
  options.inboxPrefix = std::string(net::kLobbyInboxPrefix);
  options.name = name_ + " lobby";
  net::NatsTransport lobby(options);
  if (!lobby.WaitConnected(10)) return "the lobby connection did not come up";
  std::optional<std::string> answer;
  bool done = false;
  // An attempt whose callback brings no reply leads to the next, five in all, with the same
  // payload each time.
  for (int attempt = 0; attempt < 5 && !answer; ++attempt) {
    done = false;
    lobby.Request(subject, payload, 3.0,
                  [&](std::optional<std::string> reply, net::TransportError) {
                    done = true;
                    answer = std::move(reply);
                  });
    // Leaving only after the callback has run keeps its references to done and answer valid, and
    // stops a late reply from landing in the next attempt.
    while (!done) {
      lobby.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  if (!answer) return "no reply from the lobby";
  const std::optional<net::LobbyWireReply> wire = net::DecodeLobbyWireReply(*answer);
  if (!wire) return "a lobby reply that does not read";
  if (!wire->ok) return wire->error;
  const std::optional<std::string> plain = net::Open({wire->sealed, wire->from}, box_);
  if (!plain) return "a sealed reply that does not open";
  const std::optional<net::LobbyGrant> grant = net::DecodeLobbyGrant(*plain);
  if (!grant) return "a grant that does not read";
  grant_ = *grant;
  net::TransportOptions room;
  room.servers = servers_.nats;
  room.jwt = grant_.jwt;
  // The JWT was issued for the public key sent in the request, so only this device's seed can
  // answer the server's challenge for it. The seed itself is never part of a request.
  room.seed = key_.Seed();
  room.inboxPrefix = net::RoomInboxPrefix(grant_.code, grant_.deviceId);
  room.name = name_;
  room.onError = [this](const std::string& error) { errors_.push_back(error); };
  room_ = std::make_unique<net::NatsTransport>(room);
  if (!room_->WaitConnected(10)) {
    // One more poll lets errors still waiting reach errors_ before they are joined into the
    // message.
    room_->Poll();
    std::string why;
    for (const std::string& error : errors_) why += " " + error;
    return "the room connection did not come up:" + why;
  }
  script_ = std::make_unique<ScriptedDevice>(*room_, grant_.code, grant_.deviceId, grant_.seats,
                                             SecondsNow);
  script_->Start();
  return {};
}

std::string OnlineDevice::Host(const net::HostRequest& request) {
  // The keys are set on a copy, so a caller may leave device and box unset and use one request for
  // several devices.
  net::HostRequest mine = request;
  mine.device = key_.PublicKey();
  mine.box = box_.PublicBase64();
  return Ask(net::kLobbyHostSubject, net::Encode(mine));
}

std::string OnlineDevice::Join(const std::string& code) {
  return Ask(net::kLobbyJoinSubject,
             net::Encode(net::JoinRequest{code, name_, key_.PublicKey(), box_.PublicBase64()}));
}

void OnlineDevice::Start() {
  // The act carries the number of the last event this device applied, and a start sent after an
  // older event is refused. If the friend's join is event 2, a host that has applied only 1 must
  // poll first.
  room_->Publish(net::ControlSubject(grant_.code),
                 net::Encode(net::Act{net::Act::Kind::Start, -1, script_->Applied()}));
}

void OnlineDevice::Poll() {
  if (script_) script_->Poll();
}

std::vector<std::string> OnlineDevice::TakeErrors() {
  std::vector<std::string> taken;
  // Swapping empties errors_, so each error is handed out once and a caller can add up counts over
  // several calls.
  taken.swap(errors_);
  return taken;
}

}  // namespace homeward::testing

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace homeward::testing {

// The arguments are taken by value because argv needs writable pointers into strings that live
// until the spawn. The first must be a path, since posix_spawn does not search PATH.
pid_t SpawnWithOutput(std::vector<std::string> args, const std::string& out,
                      const std::string& err) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // Truncating drops the text of an earlier run under the same id, so an old "ready" is not taken
  // for a new one.
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// The id also names the output files, so referees running at once in one folder need different
// ids. A failed spawn does not throw: pid_ stays -1 and WaitReady returns false at once.
SpawnedReferee::SpawnedReferee(const ServerSet& servers, const std::string& id,
                               std::vector<std::string> extra) {
  out_ = servers.dir + "/" + id + ".out";
  log_ = servers.dir + "/" + id + ".log";
  std::string urls;
  for (const std::string& url : servers.nats) urls += (urls.empty() ? "" : ",") + url;
  std::vector<std::string> args{HOMEWARD_REFEREE_BIN,
                                "--nats",
                                urls,
                                "--creds",
                                servers.keys + "/" + net::kRefereeCreds,
                                "--id",
                                id};
  args.insert(args.end(), extra.begin(), extra.end());
  pid_ = SpawnWithOutput(std::move(args), out_, log_);
  if (pid_ > 0) {
    pidFile_ = servers.dir + "/spawned-" + std::to_string(pid_) + ".pid";
    std::ofstream(pidFile_) << pid_ << "\n";
  }
}

SpawnedReferee::~SpawnedReferee() {
  Kill();
}

bool SpawnedReferee::WaitReady(double seconds) {
  const double end = SecondsNow() + seconds;
  while (SecondsNow() < end && pid_ > 0) {
    const std::optional<std::string> out = net::ReadTextFile(out_);
    // Searching backwards from position 0 can match only at the start, so "ready" further down the
    // output does not count.
    if (out && out->rfind("ready", 0) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void SpawnedReferee::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  // Waiting reaps the process, so it is really gone when Kill returns. Resetting pid_ afterwards
  // makes the destructor's call harmless after an explicit Kill, and removing the pid file keeps a
  // later cleanup from hitting a reused id.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  std::remove(pidFile_.c_str());
}

std::string SpawnedReferee::Log() const {
  // The file outlives the process, so the log can still be read after Kill.
  return net::ReadTextFile(log_).value_or("");
}

}  // namespace homeward::testing
