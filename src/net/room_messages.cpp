/*
 * Writes the room's messages as JSON text and reads them back, letting a message in only when each
 * field it uses has the right type and range. A decoder goes through Parse, then the version and
 * kind where it expects them, then the field readers, and gives a whole message or nothing; fields
 * it does not use are ignored. The encoders check nothing themselves and share Dump. An event is
 * written by EventJson and read by EventFromJson both alone and inside a sync page, so the two
 * must change together, and a lone event carries no version.
 */
#include "net/room_messages.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "net/room_code.h"
#include "net/subject.h"

namespace homeward::net {

namespace {

using Json = nlohmann::json;

// Far beyond any real match, and exact in a double, so the page reads it as the referee wrote
// it.
constexpr std::int64_t kMaxNumber = (std::int64_t{1} << 53) - 1;
// Caps the jwt of a grant. The sealed text may be four times as long: base64 alone turns 8192
// bytes into 10924 characters, and the grant's other fields and the seal come on top.
constexpr std::size_t kMaxJwtBytes = 8 * 1024;
constexpr int kMaxTurnSeconds = 3600;

// Indexed by the value of Event::Kind, both ways, so the order here must be the order of the enum;
// a name out of place would still compile and give events another kind.
constexpr std::string_view kEventKinds[] = {"lobby", "joined",   "started",    "thrown",
                                            "moved", "timedOut", "toComputer", "backToPerson",
                                            "won",   "closed"};
// Bound to the order of Act::Kind in the same way.
constexpr std::string_view kActKinds[] = {"throw", "move", "back", "start", "close"};
// The errors a device accepts: a reply with another one does not decode, so a new error has to be
// added here too.
constexpr std::string_view kErrors[] = {kUnknownCode, kRoomFull, kStarted, kBadRequest};

// The length is checked before any parsing. The false argument makes bad JSON come back as a
// discarded value instead of an exception.
std::optional<Json> Parse(std::string_view text) {
  if (text.size() > kMaxMessageBytes) return std::nullopt;
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return json;
}

// The pointer goes into the object and holds only as long as the object does.
const Json* Field(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Takes numbers in integer form only: 2.0 is refused where 2 passes. nlohmann keeps parsed
// non-negative integers as unsigned, so they are first compared with high as unsigned;
// 18446744073709551615 read as signed would be -1. This needs high to be zero or more.
std::optional<std::int64_t> Integer(const Json& object, const char* key, std::int64_t low,
                                    std::int64_t high) {
  const Json* value = Field(object, key);
  if (value == nullptr) return std::nullopt;
  if (value->is_number_unsigned()) {
    const auto number = value->get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(high) || static_cast<std::int64_t>(number) < low) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
  }
  if (!value->is_number_integer()) return std::nullopt;
  const auto number = value->get<std::int64_t>();
  if (number < low || number > high) return std::nullopt;
  return number;
}

// The limit counts bytes, and a longer text is refused, not cut.
std::optional<std::string> Text(const Json& object, const char* key, std::size_t most) {
  const Json* value = Field(object, key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  const auto& text = value->get_ref<const std::string&>();
  if (text.size() > most) return std::nullopt;
  return text;
}

bool VersionIsOne(const Json& object) {
  return Integer(object, "v", kMessageVersion, kMessageVersion).has_value();
}

// A missing kind gives an empty optional, which differs from every text, so the callers'
// comparison with "host" or "join" turns it down too.
std::optional<std::string> Kind(const Json& object) {
  return Text(object, "kind", 32);
}

// Empty text passes, so the caller has to check the length.
bool IsBase32Upper(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '2' && c <= '7'); });
}

bool IsBase64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return false;
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '=') {
      if (i + 2 < text.size()) return false;
      ++padding;
      continue;
    }
    if (padding > 0) return false;
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '+' || c == '/';
    if (!plain) return false;
  }
  return true;
}

// Lower case only, and exactly size digits.
bool IsHex(std::string_view text, std::size_t size) {
  return text.size() == size && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// A user's nkey public key: "U" and 55 more base32 characters (the key and its checksum).
bool IsUserKey(std::string_view key) {
  return key.size() == 56 && key[0] == 'U' && IsBase32Upper(key);
}

// Base64 of a 32-byte key.
bool IsBoxKey(std::string_view key) {
  // 32 bytes are ten groups of three and two bytes over, so 40 characters, three more and a single
  // =, 44 in all. 31 bytes also give 44 but end in ==, and 33 give 44 with no padding.
  return key.size() == 44 && key[43] == '=' && key[42] != '=' && IsBase64(key);
}

std::optional<std::string> Name(const Json& object, const char* key) {
  // A code point takes at most four bytes in UTF-8, so this byte limit turns away no good name;
  // IsSeatName does the exact count.
  std::optional<std::string> name = Text(object, key, 4 * kMaxNameCodePoints);
  if (!name || !IsSeatName(*name)) return std::nullopt;
  return name;
}

std::optional<rules::PerSeat<std::string>> Names(const Json& object, const char* key) {
  const Json* value = Field(object, key);
  // The index is the seat, so the array must have exactly one entry for each.
  if (value == nullptr || !value->is_array() || value->size() != rules::kSeats) {
    return std::nullopt;
  }
  rules::PerSeat<std::string> names;
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    const Json& item = (*value)[static_cast<std::size_t>(seat)];
    if (!item.is_string()) return std::nullopt;
    names[seat] = item.get<std::string>();
    if (!IsSeatName(names[seat])) return std::nullopt;
  }
  return names;
}

std::optional<rules::PerSeat<SeatKind>> Kinds(const Json& object, const char* key) {
  const Json* value = Field(object, key);
  if (value == nullptr || !value->is_array() || value->size() != rules::kSeats) {
    return std::nullopt;
  }
  rules::PerSeat<SeatKind> kinds{};
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    const Json& item = (*value)[static_cast<std::size_t>(seat)];
    if (!item.is_string()) return std::nullopt;
    const std::optional<SeatKind> kind = SeatKindFromName(item.get<std::string>());
    if (!kind) return std::nullopt;
    kinds[seat] = *kind;
  }
  return kinds;
}

// Distinct tokens in increasing order, as the rules core lists what a throw may move.
std::optional<std::vector<int>> Tokens(const Json& object, const char* key) {
  const Json* value = Field(object, key);
  if (value == nullptr || !value->is_array() || value->size() > rules::kTokens) {
    return std::nullopt;
  }
  std::vector<int> tokens;
  for (const Json& item : *value) {
    if (!item.is_number_integer()) return std::nullopt;
    // An unsigned value too large for 64 signed bits turns negative here and fails the next check.
    const auto token = item.get<std::int64_t>();
    if (token < 0 || token >= rules::kTokens) return std::nullopt;
    // Strictly greater than the last: 0, 2, 3 passes, while 2, 0 and 1, 1 do not. An empty list
    // passes, for a throw that can move nothing.
    if (!tokens.empty() && token <= tokens.back()) return std::nullopt;
    tokens.push_back(static_cast<int>(token));
  }
  return tokens;
}

Json Array(const rules::PerSeat<std::string>& names) {
  Json array = Json::array();
  for (const std::string& name : names) array.push_back(name);
  return array;
}

Json Array(const rules::PerSeat<SeatKind>& kinds) {
  Json array = Json::array();
  for (SeatKind kind : kinds) array.push_back(SeatKindName(kind));
  return array;
}

std::string Dump(const Json& json) {
  // Compact, with characters beyond ASCII kept as they are. Bytes that are not UTF-8 become the
  // replacement character; the default handler would throw.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Gives -1 for a name not in the table; callers test for it before casting the index to an enum.
template <std::size_t N>
int IndexOf(const std::string_view (&names)[N], std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// Reads the next code point of valid UTF-8 from `text` at `at`; -1 for an invalid sequence.
long NextCodePoint(std::string_view text, std::size_t& at) {
  // The caller makes sure that at is inside the text. On failure at stays where it was.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(at);
  int length = 0;
  long point = 0;
  if (first < 0x80) {
    ++at;
    return first;
  }
  // The lead byte gives the length and the first bits, each later byte six more: C3 A9 starts as
  // 3, and 3 << 6 | 0x29 is 0xE9.
  if ((first & 0xE0) == 0xC0) {
    length = 2;
    point = first & 0x1F;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3;
    point = first & 0x0F;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4;
    point = first & 0x07;
  } else {
    return -1;
  }
  if (at + static_cast<std::size_t>(length) > text.size()) return -1;
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) return -1;
    point = point << 6 | (next & 0x3F);
  }
  // The least code point that needs each length, indexed by length. C0 AF would come out as 0x2F,
  // which fits one byte, and is refused as below 0x80; surrogates and values past 0x10FFFF are
  // refused as well.
  static constexpr long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < kLeast[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
    return -1;
  }
  at += static_cast<std::size_t>(length);
  return point;
}

}  // namespace

std::string_view SeatKindName(SeatKind kind) {
  switch (kind) {
    case SeatKind::Person:
      return "person";
    case SeatKind::Friend:
      return "friend";
    case SeatKind::Computer:
      return "computer";
    case SeatKind::Empty:
      break;
  }
  return "empty";
}

// Searches through SeatKindName, so the two cannot disagree on a name, but a new kind has to be
// added to this list by hand.
std::optional<SeatKind> SeatKindFromName(std::string_view name) {
  for (SeatKind kind : {SeatKind::Person, SeatKind::Friend, SeatKind::Computer, SeatKind::Empty}) {
    if (SeatKindName(kind) == name) return kind;
  }
  return std::nullopt;
}

// An empty name is valid: RoomClient::Host clears bad names to it and a regrant sends one. Length
// counts code points, not bytes, so the two bytes C3 A9 count once.
bool IsSeatName(std::string_view name) {
  std::size_t at = 0;
  int count = 0;
  while (at < name.size()) {
    const long point = NextCodePoint(name, at);
    // Control characters and the line and paragraph separators are refused, so a name stays on one
    // line.
    if (point < 0 || point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x2028 ||
        point == 0x2029) {
      return false;
    }
    if (++count > kMaxNameCodePoints) return false;
  }
  return true;
}

std::string Encode(const HostRequest& request) {
  // nlohmann takes a braced list as an object when each item is a pair that starts with a string;
  // a lone value among them would turn the whole into an array.
  return Dump({{"v", kMessageVersion},
               {"kind", "host"},
               {"seats", Array(request.seats)},
               {"names", Array(request.names)},
               {"level", request.level},
               {"device", request.device},
               {"box", request.box}});
}

std::string Encode(const JoinRequest& request) {
  return Dump({{"v", kMessageVersion},
               {"kind", "join"},
               {"code", request.code},
               {"name", request.name},
               {"device", request.device},
               {"box", request.box}});
}

std::string Encode(const LobbyWireReply& reply) {
  // A refusal is sent in the open with nothing but its error; a grant goes only inside the sealed
  // text.
  if (!reply.ok) return Dump({{"v", kMessageVersion}, {"ok", false}, {"error", reply.error}});
  return Dump(
      {{"v", kMessageVersion}, {"ok", true}, {"sealed", reply.sealed}, {"from", reply.from}});
}

// This text is what gets sealed into a LobbyWireReply, so it has its own version and ok for
// DecodeLobbyGrant to check once opened.
std::string Encode(const LobbyGrant& grant) {
  return Dump({{"v", kMessageVersion},
               {"ok", true},
               {"code", grant.code},
               {"deviceId", grant.deviceId},
               {"seats", grant.seats},
               {"jwt", grant.jwt}});
}

std::string Encode(const Act& act) {
  Json json{{"v", kMessageVersion},
            {"kind", kActKinds[static_cast<int>(act.kind)]},
            {"after", act.after}};
  // For the other kinds the token is left out, so their -1 does not go on the wire.
  if (act.kind == Act::Kind::Move) json["token"] = act.token;
  return Dump(json);
}

std::string Encode(const SyncRequest& request) {
  return Dump({{"v", kMessageVersion}, {"kind", "sync"}, {"after", request.after}});
}

namespace {

Json EventJson(const Event& event) {
  Json json{{"n", event.n}, {"kind", kEventKinds[static_cast<int>(event.kind)]}};
  switch (event.kind) {
    case Event::Kind::Lobby: {
      Json seats = Json::array();
      for (const LobbySeat& seat : event.seats) {
        Json item{{"kind", SeatKindName(seat.kind)}};
        // The decoder demands name and device for these two kinds and skips them for the others.
        if (seat.kind == SeatKind::Person || seat.kind == SeatKind::Friend) {
          item["name"] = seat.name;
          item["device"] = seat.device;
        }
        seats.push_back(std::move(item));
      }
      json["seats"] = std::move(seats);
      json["level"] = event.level;
      break;
    }
    case Event::Kind::Joined:
      json["seat"] = event.seat;
      json["name"] = event.name;
      json["device"] = event.device;
      break;
    case Event::Kind::Started:
      json["kinds"] = Array(event.kinds);
      json["names"] = Array(event.names);
      json["first"] = event.first;
      json["seedHash"] = event.seedHash;
      json["level"] = event.level;
      json["turnSeconds"] = event.turnSeconds;
      break;
    case Event::Kind::Thrown:
      json["seat"] = event.seat;
      json["face"] = event.face;
      json["movable"] = event.movable;
      break;
    case Event::Kind::Moved:
      json["seat"] = event.seat;
      json["token"] = event.token;
      break;
    case Event::Kind::TimedOut:
    case Event::Kind::ToComputer:
    case Event::Kind::BackToPerson:
      json["seat"] = event.seat;
      break;
    case Event::Kind::Won:
      json["seat"] = event.seat;
      json["seed"] = event.seed;
      break;
    case Event::Kind::Closed:
      json["reason"] = event.reason;
      break;
  }
  return json;
}

std::optional<Event> EventFromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  Event event;
  // Numbers start at 1, as RoomClient uses 0 for nothing applied yet.
  const std::optional<std::int64_t> n = Integer(json, "n", 1, kMaxNumber);
  const std::optional<std::string> kind = Kind(json);
  if (!n || !kind) return std::nullopt;
  const int kindIndex = IndexOf(kEventKinds, *kind);
  if (kindIndex < 0) return std::nullopt;
  event.n = *n;
  event.kind = static_cast<Event::Kind>(kindIndex);
  // Stores the seat as a side effect and tells whether it was valid, so the cases below can test
  // it in their conditions.
  const auto seat = [&]() -> bool {
    const std::optional<std::int64_t> value = Integer(json, "seat", 0, rules::kSeats - 1);
    if (value) event.seat = static_cast<int>(*value);
    return value.has_value();
  };
  switch (event.kind) {
    case Event::Kind::Lobby: {
      const Json* seats = Field(json, "seats");
      const std::optional<std::int64_t> level = Integer(json, "level", 0, 2);
      if (seats == nullptr || !seats->is_array() || seats->size() != rules::kSeats || !level) {
        return std::nullopt;
      }
      for (const Json& item : *seats) {
        if (!item.is_object()) return std::nullopt;
        const std::optional<std::string> name = Kind(item);
        const std::optional<SeatKind> seatKind =
            name ? SeatKindFromName(*name) : std::optional<SeatKind>{};
        if (!seatKind) return std::nullopt;
        LobbySeat lobbySeat{*seatKind, {}, {}};
        if (*seatKind == SeatKind::Person || *seatKind == SeatKind::Friend) {
          std::optional<std::string> seatName = Name(item, "name");
          std::optional<std::string> device = Text(item, "device", 2);
          // A friend's seat may have no device before somebody joins, so an empty one is accepted
          // here; Joined itself needs a real id.
          if (!seatName || !device || (!device->empty() && !IsDeviceId(*device))) {
            return std::nullopt;
          }
          lobbySeat.name = std::move(*seatName);
          lobbySeat.device = std::move(*device);
        }
        event.seats.push_back(std::move(lobbySeat));
      }
      event.level = static_cast<int>(*level);
      return event;
    }
    case Event::Kind::Joined: {
      std::optional<std::string> name = Name(json, "name");
      std::optional<std::string> device = Text(json, "device", 2);
      if (!seat() || !name || !device || !IsDeviceId(*device)) return std::nullopt;
      event.name = std::move(*name);
      event.device = std::move(*device);
      return event;
    }
    case Event::Kind::Started: {
      const std::optional<rules::PerSeat<SeatKind>> kinds = Kinds(json, "kinds");
      std::optional<rules::PerSeat<std::string>> names = Names(json, "names");
      const std::optional<std::int64_t> first = Integer(json, "first", 0, rules::kSeats - 1);
      std::optional<std::string> seedHash = Text(json, "seedHash", 64);
      const std::optional<std::int64_t> level = Integer(json, "level", 0, 2);
      const std::optional<std::int64_t> turnSeconds =
          Integer(json, "turnSeconds", 1, kMaxTurnSeconds);
      if (!kinds || !names || !first || !seedHash || !IsHex(*seedHash, 64) || !level ||
          !turnSeconds) {
        return std::nullopt;
      }
      // By the start each seat kept for a friend must have become something else, so a Friend here
      // makes the event invalid.
      for (SeatKind seatKind : *kinds) {
        if (seatKind == SeatKind::Friend) return std::nullopt;
      }
      // first was bounded to the seats above, so it can index kinds; the match cannot open on an
      // empty seat.
      if ((*kinds)[*first] == SeatKind::Empty) return std::nullopt;
      event.kinds = *kinds;
      event.names = std::move(*names);
      event.first = static_cast<int>(*first);
      event.seedHash = std::move(*seedHash);
      event.level = static_cast<int>(*level);
      event.turnSeconds = static_cast<int>(*turnSeconds);
      return event;
    }
    case Event::Kind::Thrown: {
      const std::optional<std::int64_t> face = Integer(json, "face", 1, 6);
      std::optional<std::vector<int>> movable = Tokens(json, "movable");
      if (!seat() || !face || !movable) return std::nullopt;
      event.face = static_cast<int>(*face);
      event.movable = std::move(*movable);
      return event;
    }
    case Event::Kind::Moved: {
      const std::optional<std::int64_t> token = Integer(json, "token", 0, rules::kTokens - 1);
      if (!seat() || !token) return std::nullopt;
      event.token = static_cast<int>(*token);
      return event;
    }
    case Event::Kind::TimedOut:
    case Event::Kind::ToComputer:
    case Event::Kind::BackToPerson:
      if (!seat()) return std::nullopt;
      return event;
    case Event::Kind::Won: {
      std::optional<std::string> seed = Text(json, "seed", 64);
      // 64 digits are the 32 bytes of a RoomSeed.
      if (!seat() || !seed || !IsHex(*seed, 64)) return std::nullopt;
      event.seed = std::move(*seed);
      return event;
    }
    case Event::Kind::Closed: {
      std::optional<std::string> reason = Text(json, "reason", 32);
      // The one reason known; any other makes the event unreadable.
      if (!reason || *reason != kHostLeft) return std::nullopt;
      event.reason = std::move(*reason);
      return event;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string Encode(const Event& event) {
  return Dump(EventJson(event));
}

// Does not split: more than kSyncPage events in one reply would be refused whole by
// DecodeSyncReply, so the caller has to page.
std::string Encode(const SyncReply& reply) {
  Json events = Json::array();
  for (const Event& event : reply.events) events.push_back(EventJson(event));
  return Dump({{"v", kMessageVersion}, {"events", std::move(events)}});
}

std::optional<HostRequest> DecodeHostRequest(std::string_view text) {
  const std::optional<Json> json = Parse(text);
  if (!json || !VersionIsOne(*json) || Kind(*json) != "host") return std::nullopt;
  HostRequest request;
  const std::optional<rules::PerSeat<SeatKind>> seats = Kinds(*json, "seats");
  std::optional<rules::PerSeat<std::string>> names = Names(*json, "names");
  const std::optional<std::int64_t> level = Integer(*json, "level", 0, 2);
  std::optional<std::string> device = Text(*json, "device", 56);
  std::optional<std::string> box = Text(*json, "box", 44);
  if (!seats || !names || !level || !device || !IsUserKey(*device) || !box || !IsBoxKey(*box)) {
    return std::nullopt;
  }
  int people = 0;
  int playing = 0;
  for (SeatKind kind : *seats) {
    people += kind == SeatKind::Person ? 1 : 0;
    playing += kind != SeatKind::Empty ? 1 : 0;
  }
  // RoomClient::Host makes the same test before it sends; the two have to change together.
  if (people < 1 || playing < 2) return std::nullopt;
  request.seats = *seats;
  request.names = std::move(*names);
  request.level = static_cast<int>(*level);
  request.device = std::move(*device);
  request.box = std::move(*box);
  return request;
}

std::optional<JoinRequest> DecodeJoinRequest(std::string_view text) {
  const std::optional<Json> json = Parse(text);
  if (!json || !VersionIsOne(*json) || Kind(*json) != "join") return std::nullopt;
  std::optional<std::string> code = Text(*json, "code", kRoomCodeLength);
  std::optional<std::string> name = Name(*json, "name");
  std::optional<std::string> device = Text(*json, "device", 56);
  std::optional<std::string> box = Text(*json, "box", 44);
  // The code must already be normalised: lower case or dashes are refused here. An empty name
  // passes, as a regrant sends one.
  if (!code || !IsRoomCode(*code) || !name || !device || !IsUserKey(*device) || !box ||
      !IsBoxKey(*box)) {
    return std::nullopt;
  }
  return JoinRequest{std::move(*code), std::move(*name), std::move(*device), std::move(*box)};
}

std::optional<LobbyWireReply> DecodeLobbyWireReply(std::string_view text) {
  const std::optional<Json> json = Parse(text);
  if (!json || !VersionIsOne(*json)) return std::nullopt;
  const Json* ok = Field(*json, "ok");
  if (ok == nullptr || !ok->is_boolean()) return std::nullopt;
  LobbyWireReply reply;
  // ok decides which fields must be there; the others are left empty even if the text has them.
  reply.ok = ok->get<bool>();
  if (!reply.ok) {
    std::optional<std::string> error = Text(*json, "error", 32);
    if (!error || IndexOf(kErrors, *error) < 0) return std::nullopt;
    reply.error = std::move(*error);
    return reply;
  }
  std::optional<std::string> sealed = Text(*json, "sealed", 4 * kMaxJwtBytes);
  std::optional<std::string> from = Text(*json, "from", 44);
  if (!sealed || !IsBase64(*sealed) || !from || !IsBoxKey(*from)) return std::nullopt;
  reply.sealed = std::move(*sealed);
  reply.from = std::move(*from);
  return reply;
}

std::optional<LobbyGrant> DecodeLobbyGrant(std::string_view text) {
  const std::optional<Json> json = Parse(text);
  if (!json || !VersionIsOne(*json)) return std::nullopt;
  const Json* ok = Field(*json, "ok");
  std::optional<std::string> code = Text(*json, "code", kRoomCodeLength);
  std::optional<std::string> deviceId = Text(*json, "deviceId", 2);
  // Read with the reader for tokens, so seats must be distinct, increasing and below kTokens.
  std::optional<std::vector<int>> seats = Tokens(*json, "seats");
  std::optional<std::string> jwt = Text(*json, "jwt", kMaxJwtBytes);
  if (ok == nullptr || !ok->is_boolean() || !ok->get<bool>() || !code || !IsRoomCode(*code) ||
      !deviceId || !IsDeviceId(*deviceId) || !seats || seats->empty() || !jwt || jwt->empty()) {
    return std::nullopt;
  }
  return LobbyGrant{std::move(*code), std::move(*deviceId), std::move(*seats), std::move(*jwt)};
}

std::optional<Act> DecodeAct(std::string_view text, bool control) {
  const std::optional<Json> json = Parse(text);
  if (!json || !VersionIsOne(*json)) return std::nullopt;
  const std::optional<std::string> kind = Kind(*json);
  const std::optional<std::int64_t> after = Integer(*json, "after", 0, kMaxNumber);
  if (!kind || !after) return std::nullopt;
  const int index = IndexOf(kActKinds, *kind);
  if (index < 0) return std::nullopt;
  Act act;
  act.kind = static_cast<Act::Kind>(index);
  act.after = *after;
  const bool isControl = act.kind == Act::Kind::Start || act.kind == Act::Kind::Close;
  // control says which subject the act came by: start and close count only on the control subject,
  // throw, move and back only on a seat's.
  if (isControl != control) return std::nullopt;
  if (act.kind == Act::Kind::Move) {
    const std::optional<std::int64_t> token = Integer(*json, "token", 0, rules::kTokens - 1);
    if (!token) return std::nullopt;
    act.token = static_cast<int>(*token);
  }
  return act;
}

std::optional<SyncRequest> DecodeSyncRequest(std::string_view text) {
  const std::optional<Json> json = Parse(text);
  if (!json || !VersionIsOne(*json) || Kind(*json) != "sync") return std::nullopt;
  // 0 asks for the room from its first event.
  const std::optional<std::int64_t> after = Integer(*json, "after", 0, kMaxNumber);
  if (!after) return std::nullopt;
  return SyncRequest{*after};
}

std::optional<Event> DecodeEvent(std::string_view text) {
  const std::optional<Json> json = Parse(text);
  if (!json) return std::nullopt;
  return EventFromJson(*json);
}

std::optional<SyncReply> DecodeSyncReply(std::string_view text) {
  const std::optional<Json> json = Parse(text);
  if (!json || !VersionIsOne(*json)) return std::nullopt;
  const Json* events = Field(*json, "events");
  if (events == nullptr || !events->is_array() || events->size() > kSyncPage) return std::nullopt;
  SyncReply reply;
  for (const Json& item : *events) {
    std::optional<Event> event = EventFromJson(item);
    if (!event) return std::nullopt;
    // Inside a page the numbers must run on: 41, 42, 44 is refused whole. The first number is not
    // compared with the request here; RoomClient::Receive drops what is old and notes a gap.
    if (!reply.events.empty() && event->n != reply.events.back().n + 1) return std::nullopt;
    reply.events.push_back(std::move(*event));
  }
  return reply;
}

}  // namespace homeward::net
