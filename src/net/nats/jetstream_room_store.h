#pragma once

#include <string>

#include "net/room_store.h"

struct __natsConnection;
struct __jsCtx;
struct __kvStore;

namespace homeward::net {

// The room store on the server's JetStream: the bucket `rooms` for the snapshots and the
// stream ROOMS on room.*.ev for the events, each event appended with the sequence of the
// room's last one as its condition (Nats-Expected-Last-Subject-Sequence). Made by the
// referee's main on the referee's connection, which it must not outlive.
class JetStreamRoomStore final : public RoomStore {
 public:
  explicit JetStreamRoomStore(__natsConnection* connection);
  ~JetStreamRoomStore() override;

  // Makes the stream and the bucket when they are missing, with `replicas` copies each;
  // "" when both are there, else what went wrong.
  [[nodiscard]] std::string Prepare(int replicas);

  StoreResult Create(std::string_view code, std::string_view snapshot,
                     std::uint64_t& revision) override;
  StoreResult Update(std::string_view code, std::string_view snapshot, std::uint64_t lastRevision,
                     std::uint64_t& revision) override;
  StoreResult Get(std::string_view code, StoredSnapshot& snapshot) override;
  StoreResult Codes(std::vector<std::string>& codes) override;
  StoreResult Append(std::string_view code, std::string_view event, std::uint64_t expected,
                     std::uint64_t& sequence) override;
  StoreResult LastEvent(std::string_view code, StoredEvent& event) override;
  StoreResult Events(std::string_view code, std::vector<StoredEvent>& events) override;

 private:
  __natsConnection* connection_;
  __jsCtx* js_ = nullptr;
  __kvStore* bucket_ = nullptr;
};

}  // namespace homeward::net
