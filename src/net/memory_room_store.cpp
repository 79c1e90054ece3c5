/*
 * Keeps each room's snapshot and events in maps and lets a write through only when the caller
 * names the revision or sequence now stored; otherwise the answer is Conflict. A write that passes
 * changes the map first and then publishes the same bytes through the broker. While failing_ is
 * set, every operation returns Failed before it touches a map or an output.
 */
#include "net/memory_room_store.h"

#include "net/subject.h"

namespace homeward::net {

MemoryRoomStore::MemoryRoomStore(MemoryBroker& broker) : connection_(broker.Connect()) {}

StoreResult MemoryRoomStore::Create(std::string_view code, std::string_view snapshot,
                                    std::uint64_t& revision) {
  if (failing_) return StoreResult::Failed;
  if (snapshots_.count(code) > 0) return StoreResult::Conflict;
  // Revision 0 is how Update reads "no snapshot yet", so both share one write path.
  return Update(code, snapshot, 0, revision);
}

StoreResult MemoryRoomStore::Update(std::string_view code, std::string_view snapshot,
                                    std::uint64_t lastRevision, std::uint64_t& revision) {
  if (failing_) return StoreResult::Failed;
  const auto it = snapshots_.find(code);
  const std::uint64_t current = it == snapshots_.end() ? 0 : it->second.revision;
  if (current != lastRevision) return StoreResult::Conflict;
  // One counter serves all rooms: if room A is created at 1 and room B at 2, updating A with
  // lastRevision 1 gives it 3.
  revision = nextRevision_++;
  snapshots_[std::string(code)] = {std::string(snapshot), revision};
  connection_->Publish("$KV.rooms." + std::string(code), snapshot);
  return StoreResult::Done;
}

StoreResult MemoryRoomStore::Get(std::string_view code, StoredSnapshot& snapshot) {
  if (failing_) return StoreResult::Failed;
  const auto it = snapshots_.find(code);
  if (it == snapshots_.end()) return StoreResult::Missing;
  snapshot = it->second;
  return StoreResult::Done;
}

StoreResult MemoryRoomStore::Codes(std::vector<std::string>& codes) {
  if (failing_) return StoreResult::Failed;
  codes.clear();
  for (const auto& [code, snapshot] : snapshots_) codes.push_back(code);
  return StoreResult::Done;
}

StoreResult MemoryRoomStore::Append(std::string_view code, std::string_view event,
                                    std::uint64_t expected, std::uint64_t& sequence) {
  if (failing_) return StoreResult::Failed;
  // This lookup adds an empty list for a new room even if the append then conflicts, which is why
  // LastEvent also tests for an empty list.
  std::vector<StoredEvent>& events = events_[std::string(code)];
  const std::uint64_t last = events.empty() ? 0 : events.back().sequence;
  if (last != expected) return StoreResult::Conflict;
  sequence = nextSequence_++;
  events.push_back({std::string(event), sequence});
  connection_->Publish(EventSubject(code), event);
  return StoreResult::Done;
}

StoreResult MemoryRoomStore::LastEvent(std::string_view code, StoredEvent& event) {
  if (failing_) return StoreResult::Failed;
  const auto it = events_.find(std::string(code));
  if (it == events_.end() || it->second.empty()) return StoreResult::Missing;
  event = it->second.back();
  return StoreResult::Done;
}

StoreResult MemoryRoomStore::Events(std::string_view code, std::vector<StoredEvent>& events) {
  if (failing_) return StoreResult::Failed;
  const auto it = events_.find(std::string(code));
  // A room without events is an empty list and Done here, whereas LastEvent answers Missing.
  events = it == events_.end() ? std::vector<StoredEvent>{} : it->second;
  return StoreResult::Done;
}

}  // namespace homeward::net
