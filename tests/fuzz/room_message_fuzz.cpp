#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "net/room_messages.h"
#include "net/room_snapshot.h"

namespace {

// What a decoder takes, its encoding must give back exactly: nothing is read that could not
// be written, and nothing written that reads otherwise.
template <class Message, class Decode>
void RoundTrip(const std::optional<Message>& message, Decode decode) {
  if (!message) return;
  const std::string text = homeward::net::Encode(*message);
  if (text.size() > homeward::net::kMaxMessageBytes) return;
  const std::optional<Message> again = decode(text);
  if (!again || homeward::net::Encode(*again) != text) __builtin_trap();
}

}  // namespace

// The input is any text a device, another referee or the store could send: every decoder of
// the room messages reads it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace homeward::net;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RoundTrip(DecodeHostRequest(text), DecodeHostRequest);
  RoundTrip(DecodeJoinRequest(text), DecodeJoinRequest);
  RoundTrip(DecodeLobbyWireReply(text), DecodeLobbyWireReply);
  RoundTrip(DecodeLobbyGrant(text), DecodeLobbyGrant);
  RoundTrip(DecodeAct(text, false), [](std::string_view t) { return DecodeAct(t, false); });
  RoundTrip(DecodeAct(text, true), [](std::string_view t) { return DecodeAct(t, true); });
  RoundTrip(DecodeSyncRequest(text), DecodeSyncRequest);
  RoundTrip(DecodeEvent(text), DecodeEvent);
  RoundTrip(DecodeSyncReply(text), DecodeSyncReply);
  const std::optional<RoomSnapshot> snapshot = DecodeRoomSnapshot(text);
  if (snapshot) {
    const std::optional<RoomSnapshot> again = DecodeRoomSnapshot(Encode(*snapshot));
    if (!again || !(*again == *snapshot)) __builtin_trap();
    // A snapshot that reads can be played on.
    RoomSnapshot played = *snapshot;
    (void)played.room.Advance(played.room.dueAt + 60000);
  }
  (void)DecodeRoomWatch(text);
  return 0;
}
