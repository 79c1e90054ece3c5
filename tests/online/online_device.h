#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/keys/nkey.h"
#include "net/keys/sealed_box.h"
#include "net/nats/nats_transport.h"
#include "net/room_messages.h"
#include "support/scripted_device.h"

namespace homeward::testing {

// The server set a fixture started: its URLs and the folder of its credentials.
struct ServerSet {
  std::vector<std::string> nats;
  std::vector<int> nodePids;
  std::string keys;
  std::string dir;
};
// Reads DIR/servers.json of the folder in HOMEWARD_ONLINE_DIR; nothing without one.
[[nodiscard]] std::optional<ServerSet> FixtureServers();

// A device as the desktop game is one, on libnats: its own nkey, a lobby connection with the
// lobby creds to host or join, the sealed reply opened, and a room connection with the
// credentials it granted, played by a ScriptedDevice.
class OnlineDevice {
 public:
  OnlineDevice(const ServerSet& servers, std::string name);

  // Asks the lobby; the reply's error, or "" once the room connection is up.
  std::string Host(const net::HostRequest& request);
  std::string Join(const std::string& code);

  [[nodiscard]] const net::LobbyGrant& Grant() const { return grant_; }
  [[nodiscard]] ScriptedDevice& Script() { return *script_; }
  [[nodiscard]] net::NatsTransport& Room() { return *room_; }
  [[nodiscard]] std::vector<std::string> TakeErrors();
  void Poll();
  // Starts the match (the host only).
  void Start();

  [[nodiscard]] const net::NKey& Key() const { return key_; }

 private:
  std::string Ask(std::string_view subject, const std::string& payload);

  ServerSet servers_;
  std::string name_;
  net::NKey key_;
  net::BoxKeyPair box_;
  net::LobbyGrant grant_;
  std::unique_ptr<net::NatsTransport> room_;
  std::unique_ptr<ScriptedDevice> script_;
  std::vector<std::string> errors_;
};

[[nodiscard]] double SecondsNow();

}  // namespace homeward::testing

namespace homeward::testing {

// Starts `args` (a program, then its arguments) with its standard output written to `out` and
// its standard error to `err`; its process id, or -1 when it could not be started.
[[nodiscard]] pid_t SpawnWithOutput(std::vector<std::string> args, const std::string& out,
                                    const std::string& err);

// A referee a test starts and kills itself, by its process id (which it also leaves in the
// fixture's folder, so that the fixture's cleanup ends it if the test could not).
class SpawnedReferee {
 public:
  SpawnedReferee(const ServerSet& servers, const std::string& id,
                 std::vector<std::string> extra = {});
  SpawnedReferee(const SpawnedReferee&) = delete;
  SpawnedReferee& operator=(const SpawnedReferee&) = delete;
  ~SpawnedReferee();

  // Waits for the referee to say it is ready.
  bool WaitReady(double seconds);
  void Kill();
  [[nodiscard]] std::string Log() const;

 private:
  int pid_ = -1;
  std::string out_;
  std::string log_;
  std::string pidFile_;
};

}  // namespace homeward::testing
