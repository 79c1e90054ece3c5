/*
 * Stores rooms on a NATS server, where the conditions on writes are checked by the server itself,
 * so several writers need no lock between them. Prepare must succeed before the other methods are
 * used, since it opens the bucket and makes sure the stream exists. Snapshots then go through the
 * key-value calls and events through stream publishes and reads. Library statuses are turned into
 * StoreResult, and objects the library hands out are destroyed here after their bytes have been
 * copied.
 */
#include "net/nats/jetstream_room_store.h"

#include <nats/nats.h>

#include "net/subject.h"

namespace homeward::net {

namespace {

constexpr std::int64_t kWaitMilliseconds = 2000;
// The LL suffix keeps the product in 64 bits: 86,400,000,000,000 would overflow a 32-bit int.
constexpr std::int64_t kDayNanoseconds = 24LL * 3600 * 1000 * 1000 * 1000;

// A refusal by the server (its condition failed) is a conflict; anything else (a timeout, a
// lost connection) leaves the outcome open.
StoreResult Outcome(natsStatus status) {
  if (status == NATS_OK) return StoreResult::Done;
  if (status == NATS_NOT_FOUND) return StoreResult::Missing;
  if (status == NATS_ERR) return StoreResult::Conflict;
  return StoreResult::Failed;
}

std::string Text(natsStatus status) {
  std::string text = natsStatus_GetText(status);
  natsStatus last = NATS_OK;
  // The library keeps its last error per thread, so this has to be called right after the failed
  // call and on the same thread.
  const char* detail = nats_GetLastError(&last);
  if (detail != nullptr && *detail != '\0') text += std::string(": ") + detail;
  return text;
}

}  // namespace

JetStreamRoomStore::JetStreamRoomStore(natsConnection* connection) : connection_(connection) {
  jsOptions options;
  jsOptions_Init(&options);
  options.Wait = kWaitMilliseconds;
  // The status is not looked at here; js_ stays null without a context, and Prepare reports that.
  natsConnection_JetStream(&js_, connection_, &options);
}

JetStreamRoomStore::~JetStreamRoomStore() {
  // The bucket goes before the context it was opened from. The connection is borrowed and is left
  // alone.
  kvStore_Destroy(bucket_);
  jsCtx_Destroy(js_);
}

std::string JetStreamRoomStore::Prepare(int replicas) {
  if (js_ == nullptr) return "no JetStream context";
  jsStreamConfig stream;
  jsStreamConfig_Init(&stream);
  // The configuration holds plain pointers, so these named strings must live until the call that
  // uses them has returned.
  const std::string name(kRoomStream);
  const char* subjects[] = {"room.*.ev"};
  stream.Name = name.c_str();
  stream.Subjects = subjects;
  stream.SubjectsLen = 1;
  stream.Storage = js_FileStorage;
  stream.MaxAge = kDayNanoseconds;
  stream.Replicas = replicas;
  // Events reads with direct gets, which the server answers only for a stream that allows them.
  stream.AllowDirect = true;
  // Clients can neither delete nor purge events; they still expire through MaxAge.
  stream.DenyDelete = true;
  stream.DenyPurge = true;
  jsErrCode error = static_cast<jsErrCode>(0);
  jsStreamInfo* info = nullptr;
  natsStatus status = js_AddStream(&info, js_, &stream, nullptr, &error);
  jsStreamInfo_Destroy(info);
  // A stream that already exists under this name is accepted as it is, with its own settings.
  if (status != NATS_OK && error != JSStreamNameExistErr) return "stream: " + Text(status);
  kvConfig bucket;
  kvConfig_Init(&bucket);
  const std::string bucketName(kRoomBucket);
  bucket.Bucket = bucketName.c_str();
  // Only the newest snapshot of a room is kept.
  bucket.History = 1;
  bucket.TTL = kDayNanoseconds;
  bucket.StorageType = js_FileStorage;
  bucket.Replicas = replicas;
  status = js_CreateKeyValue(&bucket_, js_, &bucket);
  if (status != NATS_OK) {
    bucket_ = nullptr;
    // Any failure to create leads to an attempt to open an existing bucket, and only if that fails
    // too is an error returned.
    status = js_KeyValue(&bucket_, js_, bucketName.c_str());
    if (status != NATS_OK) return "bucket: " + Text(status);
  }
  return {};
}

StoreResult JetStreamRoomStore::Create(std::string_view code, std::string_view snapshot,
                                       std::uint64_t& revision) {
  // The library wants a terminated string, which a string_view does not promise.
  const std::string key(code);
  return Outcome(kvStore_Create(&revision, bucket_, key.c_str(), snapshot.data(),
                                static_cast<int>(snapshot.size())));
}

StoreResult JetStreamRoomStore::Update(std::string_view code, std::string_view snapshot,
                                       std::uint64_t lastRevision, std::uint64_t& revision) {
  const std::string key(code);
  return Outcome(kvStore_Update(&revision, bucket_, key.c_str(), snapshot.data(),
                                static_cast<int>(snapshot.size()), lastRevision));
}

StoreResult JetStreamRoomStore::Get(std::string_view code, StoredSnapshot& snapshot) {
  const std::string key(code);
  kvEntry* entry = nullptr;
  const natsStatus status = kvStore_Get(&entry, bucket_, key.c_str());
  if (status == NATS_OK) {
    // The entry owns these bytes, so they are copied before it is destroyed.
    snapshot.value.assign(static_cast<const char*>(kvEntry_Value(entry)),
                          static_cast<std::size_t>(kvEntry_ValueLen(entry)));
    snapshot.revision = kvEntry_Revision(entry);
  }
  kvEntry_Destroy(entry);
  return Outcome(status);
}

StoreResult JetStreamRoomStore::Codes(std::vector<std::string>& codes) {
  codes.clear();
  kvKeysList list{};
  const natsStatus status = kvStore_Keys(&list, bucket_, nullptr);
  // No keys means no rooms, which is an empty list and not Missing.
  if (status == NATS_NOT_FOUND) return StoreResult::Done;
  for (int i = 0; status == NATS_OK && i < list.Count; ++i) codes.emplace_back(list.Keys[i]);
  kvKeysList_Destroy(&list);
  return Outcome(status);
}

StoreResult JetStreamRoomStore::Append(std::string_view code, std::string_view event,
                                       std::uint64_t expected, std::uint64_t& sequence) {
  const std::string subject = EventSubject(code);
  natsMsg* message = nullptr;
  if (natsMsg_Create(&message, subject.c_str(), nullptr, event.data(),
                     static_cast<int>(event.size())) != NATS_OK) {
    return StoreResult::Failed;
  }
  // Set by hand: the client leaves the header out for 0, which is the condition of a room's
  // first event.
  natsMsgHeader_Set(message, "Nats-Expected-Last-Subject-Sequence",
                    std::to_string(expected).c_str());
  jsPubAck* ack = nullptr;
  jsErrCode error = static_cast<jsErrCode>(0);
  const natsStatus status = js_PublishMsg(&ack, js_, message, nullptr, &error);
  if (status == NATS_OK) sequence = ack->Sequence;
  jsPubAck_Destroy(ack);
  natsMsg_Destroy(message);
  if (status == NATS_OK) return StoreResult::Done;
  // Decided by the server's error code instead of Outcome, which would report every NATS_ERR as a
  // conflict. After Failed, such as a timeout, the event may or may not have been stored.
  return error == JSStreamWrongLastSequenceErr ? StoreResult::Conflict : StoreResult::Failed;
}

StoreResult JetStreamRoomStore::LastEvent(std::string_view code, StoredEvent& event) {
  const std::string subject = EventSubject(code);
  natsMsg* message = nullptr;
  jsErrCode error = static_cast<jsErrCode>(0);
  const natsStatus status = js_GetLastMsg(&message, js_, std::string(kRoomStream).c_str(),
                                          subject.c_str(), nullptr, &error);
  if (status == NATS_OK) {
    event.payload.assign(natsMsg_GetData(message),
                         static_cast<std::size_t>(natsMsg_GetDataLength(message)));
    event.sequence = natsMsg_GetSequence(message);
  }
  natsMsg_Destroy(message);
  return Outcome(status);
}

StoreResult JetStreamRoomStore::Events(std::string_view code, std::vector<StoredEvent>& events) {
  events.clear();
  const std::string subject = EventSubject(code);
  const std::string stream(kRoomStream);
  // Each step asks for the room's first event at or after `next`. With events at 4 and 9 it asks
  // from 1, 5 and 10, and the last finds nothing and ends the loop.
  std::uint64_t next = 1;
  while (true) {
    jsDirectGetMsgOptions options;
    jsDirectGetMsgOptions_Init(&options);
    options.Sequence = next;
    options.NextBySubject = subject.c_str();
    natsMsg* message = nullptr;
    const natsStatus status = js_DirectGetMsg(&message, js_, stream.c_str(), nullptr, &options);
    if (status == NATS_NOT_FOUND) return StoreResult::Done;
    // A read has no condition to break, so a conflict is reported as Failed. Events read so far
    // stay in the list.
    if (status != NATS_OK)
      return Outcome(status) == StoreResult::Conflict ? StoreResult::Failed : Outcome(status);
    StoredEvent event;
    event.payload.assign(natsMsg_GetData(message),
                         static_cast<std::size_t>(natsMsg_GetDataLength(message)));
    event.sequence = natsMsg_GetSequence(message);
    natsMsg_Destroy(message);
    // Makes sure `next` grows with every round, so the loop cannot read the same event again and
    // again.
    if (event.sequence < next) return StoreResult::Failed;
    next = event.sequence + 1;
    events.push_back(std::move(event));
  }
}

}  // namespace homeward::net
