#pragma once

#include <map>
#include <memory>

#include "net/memory_transport.h"
#include "net/room_store.h"

namespace homeward::net {

// The room store in memory, for tests of the referee: the same conditions as JetStream's, and
// every change published through the broker on the subjects JetStream would use, so the
// referees and devices under test see them as they would see the server's. A test can make it
// fail, as a store that does not answer.
class MemoryRoomStore final : public RoomStore {
 public:
  explicit MemoryRoomStore(MemoryBroker& broker);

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

  void SetFailing(bool failing) { failing_ = failing; }
  [[nodiscard]] const std::map<std::string, std::vector<StoredEvent>>& AllEvents() const {
    return events_;
  }

 private:
  std::unique_ptr<MemoryTransport> connection_;
  std::map<std::string, StoredSnapshot, std::less<>> snapshots_;
  std::map<std::string, std::vector<StoredEvent>> events_;
  std::uint64_t nextRevision_ = 1;
  std::uint64_t nextSequence_ = 1;
  bool failing_ = false;
};

}  // namespace homeward::net
