#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace homeward::net {

// The bucket of room snapshots, whose every change is also published on this subject pattern
// (one token: the room's code), so that referees watch it as plain messages.
inline constexpr std::string_view kRoomBucket = "rooms";
inline constexpr std::string_view kRoomBucketChanges = "$KV.rooms.*";
inline constexpr std::string_view kRoomStream = "ROOMS";

enum class StoreResult : std::uint8_t {
  Done,
  Conflict,  // the condition failed: another writer came first, or the key exists
  Missing,   // no such room
  Failed,    // the store did not answer; the write may or may not have happened
};

struct StoredSnapshot {
  std::string value;
  std::uint64_t revision = 0;
};

struct StoredEvent {
  std::string payload;
  std::uint64_t sequence = 0;
};

// Where the referees keep rooms: a snapshot per room, each write conditional on the revision
// read last, and each room's events, each appended only when the room's last event is the one
// the writer knows. JetStream on the server (the bucket and the stream), a map in memory for
// the tests. Owned by the referee's host; calls block until the store answers.
class RoomStore {
 public:
  RoomStore() = default;
  RoomStore(const RoomStore&) = delete;
  RoomStore& operator=(const RoomStore&) = delete;
  virtual ~RoomStore() = default;

  virtual StoreResult Create(std::string_view code, std::string_view snapshot,
                             std::uint64_t& revision) = 0;
  virtual StoreResult Update(std::string_view code, std::string_view snapshot,
                             std::uint64_t lastRevision, std::uint64_t& revision) = 0;
  virtual StoreResult Get(std::string_view code, StoredSnapshot& snapshot) = 0;
  virtual StoreResult Codes(std::vector<std::string>& codes) = 0;
  // `expected` is the sequence of the room's last event, 0 before its first.
  virtual StoreResult Append(std::string_view code, std::string_view event, std::uint64_t expected,
                             std::uint64_t& sequence) = 0;
  virtual StoreResult LastEvent(std::string_view code, StoredEvent& event) = 0;
  virtual StoreResult Events(std::string_view code, std::vector<StoredEvent>& events) = 0;
};

}  // namespace homeward::net
