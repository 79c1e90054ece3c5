#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/room.h"
#include "net/room_snapshot.h"
#include "net/room_store.h"
#include "net/transport.h"

namespace homeward::net {

// What a device is granted when it hosts or joins: the credentials' contents.
struct DeviceGrant {
  std::string code;
  std::string deviceId;
  std::vector<int> seats;
  bool host = false;
  std::string deviceKey;       // the nkey the credentials are bound to
  std::string boxKey;          // the key the reply is sealed to
  std::int64_t expiresAt = 0;  // unix seconds
};

// Makes a device's credentials and seals the reply that carries them; the referee's host
// gives it the account's signing key. Nothing when the device's keys are unusable.
class CredentialIssuer {
 public:
  virtual ~CredentialIssuer() = default;
  [[nodiscard]] virtual std::optional<LobbyWireReply> Grant(const DeviceGrant& grant) = 0;
};

struct RefereeOptions {
  std::string id = "referee";
  int turnSeconds = 30;
  std::int64_t credentialLifetimeSeconds = 12 * 3600;
  std::int64_t leaseMilliseconds = 5000;
  std::int64_t renewMilliseconds = 1000;
  // How long a finished room stays in memory for devices that catch up on its end.
  std::int64_t keepEndedMilliseconds = 10 * 60 * 1000;
};

// What the referee takes from its host: the wall clock (unix milliseconds), the system's
// random source for seeds and codes, SHA-256, and the log. None of it is global state.
struct RefereeServices {
  std::function<std::int64_t()> now;
  std::function<RoomSeed()> seed;
  std::function<int(int)> draw;  // a uniform integer in [0, n)
  std::function<std::string(const RoomSeed&)> hashHex;
  std::function<void(std::string_view)> log;
};

struct RefereeCounts {
  std::uint64_t acts = 0;
  std::uint64_t refused = 0;
  std::uint64_t events = 0;
  std::uint64_t takenOver = 0;
  std::uint64_t lost = 0;
};

// A referee: answers the lobby, owns rooms by lease, plays each owned room with the rules
// core and publishes its events through the store, each conditional on the last, and takes
// over the rooms whose owner stopped renewing. It keeps nothing the store does not also hold,
// so any referee can pick up any room. Owned by the referee's main (or a test), which calls
// Tick() often (every few tens of milliseconds) besides polling the transport.
class Referee {
 public:
  Referee(Transport& transport, RoomStore& store, CredentialIssuer& issuer, RefereeOptions options,
          RefereeServices services);
  Referee(const Referee&) = delete;
  Referee& operator=(const Referee&) = delete;
  ~Referee();

  // Subscribes and learns the rooms the store holds.
  void Start();
  // Plays what is due, renews leases, takes over rooms whose lease ran out, forgets rooms
  // long over.
  void Tick();

  [[nodiscard]] std::size_t OwnedRooms() const { return owned_.size(); }
  [[nodiscard]] bool Owns(std::string_view code) const {
    return owned_.count(std::string(code)) > 0;
  }
  [[nodiscard]] const RefereeCounts& Counts() const { return counts_; }

 private:
  struct Owned {
    Room room;
    std::uint64_t revision = 0;
    std::uint64_t lastSequence = 0;
    std::int64_t leaseUntil = 0;
    std::vector<Event> log;  // every event of the room, event n at n - 1
    std::int64_t endedAt = 0;
  };

  void OnHost(std::string_view payload, std::string_view reply);
  void OnJoin(std::string_view payload, std::string_view reply);
  void OnRoom(std::string_view subject, std::string_view payload, std::string_view reply);
  void OnBucket(std::string_view subject, std::string_view payload);
  void Answer(std::string_view reply, const LobbyWireReply& answer);
  [[nodiscard]] std::optional<LobbyWireReply> GrantFor(const Room& room, std::string_view device,
                                                       std::string_view key, std::string_view box);
  // Writes the snapshot, then publishes the events; false when the room was lost.
  bool Commit(const std::string& code, Owned& owned, std::vector<Event> events);
  bool Publish(const std::string& code, Owned& owned, const Event& event);
  bool Renew(const std::string& code, Owned& owned);
  void Lose(const std::string& code, std::string_view why);
  void TryTakeOver(const std::string& code);
  void Log(std::string_view line) const;

  Transport& transport_;
  RoomStore& store_;
  CredentialIssuer& issuer_;
  RefereeOptions options_;
  RefereeServices services_;
  std::vector<SubscriptionId> subscriptions_;
  std::map<std::string, Owned> owned_;
  std::map<std::string, RoomWatch> watched_;
  RefereeCounts counts_;
};

}  // namespace homeward::net
