#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/connector.h"
#include "net/device_keys.h"
#include "net/memory_room_store.h"
#include "net/memory_transport.h"
#include "net/referee.h"

namespace homeward::testing {

// Keys that are not keys, for rooms in memory: a device key is "U" and 55 letters of a counter,
// its seed "SU" and the same, and a sealed reply is the plain grant in base64 with the box key
// it was sealed to in front, which only the keys that began that reply open.
class FakeDeviceKeys final : public net::DeviceKeys {
 public:
  // Keys of different devices differ by their number.
  explicit FakeDeviceKeys(int device) : device_(device) {}

  [[nodiscard]] std::optional<net::DeviceKey> MakeDeviceKey() override;
  [[nodiscard]] std::optional<std::string> PublicKeyOf(std::string_view seed) override;
  [[nodiscard]] std::string BeginSealedReply() override;
  [[nodiscard]] std::optional<std::string> OpenSealedReply(std::string_view sealed,
                                                           std::string_view from) override;

 private:
  int device_;
  int made_ = 0;
  std::string box_;
};

// Seals a grant as FakeDeviceKeys opens it, with a JWT that names the grant's rights (and its
// number, so that no two are alike), so that the memory connector gives a room connection
// exactly the permissions the server would. A JWT it is told to refuse never connects, as the
// server refuses an expired one.
class FakeIssuer final : public net::CredentialIssuer {
 public:
  [[nodiscard]] std::optional<net::LobbyWireReply> Grant(const net::DeviceGrant& grant) override;
  // Every grant made, by device key, and the JWT of the last one.
  std::map<std::string, net::DeviceGrant> grants;
  std::string lastJwt;

 private:
  int made_ = 0;
};

// Connections to a memory broker for the room client: the lobby's creds give the lobby's
// rights, a fake JWT the room rights it names. A test can cut and restore every connection
// made so far, as a network that goes away.
class MemoryConnector final : public net::Connector {
 public:
  explicit MemoryConnector(net::MemoryBroker& broker) : broker_(broker) {}
  [[nodiscard]] std::unique_ptr<net::Transport> Connect(
      const net::ConnectionTarget& target) override;

  // Connections made from here on start cut, until Restore.
  void CutAll();
  void RestoreAll();
  // Room connections with this JWT stay down, as with credentials the server refuses.
  void Refuse(std::string jwt) { refused_.push_back(std::move(jwt)); }
  [[nodiscard]] int Made() const { return made_; }

 private:
  net::MemoryBroker& broker_;
  // The connections it made, which their owners may have dropped meanwhile.
  struct Live {
    net::MemoryTransport* connection;
    bool refused;
  };
  std::vector<Live> live_;
  std::vector<std::string> refused_;
  bool cut_ = false;
  int made_ = 0;
  friend class MemoryConnection;
  void Forget(net::MemoryTransport* connection);
};

// A whole server side in memory: a broker on the test's clock, the room store and one referee,
// with the creds text the room client's settings hold.
struct MemoryRooms {
  explicit MemoryRooms(int turnSeconds = 30);
  ~MemoryRooms();
  // Runs the referee's side once: its transport and its timers (a test may have taken the
  // referee away: then only its connection runs).
  void PollReferee();
  // The referee's stored events of a room, decoded.
  [[nodiscard]] std::vector<net::Event> Events(const std::string& code) const;

  double now = 1000.0;
  net::MemoryBroker broker{[this] { return now; }};
  net::MemoryRoomStore store{broker};
  FakeIssuer issuer;
  std::unique_ptr<net::MemoryTransport> refereeTransport;
  std::unique_ptr<net::Referee> referee;
  std::vector<std::string> refereeLog;
  static constexpr const char* kLobbyCreds = "lobby creds in memory";
};

}  // namespace homeward::testing
