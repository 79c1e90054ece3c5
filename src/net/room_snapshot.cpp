/*
 * Turns a room's whole state into one JSON text and back, refusing text whose parts contradict
 * each other. Encode writes the fields without checking them, while the two decoders parse the
 * text and walk it with small readers that throw Malformed, which becomes an empty result at the
 * outer functions. A match is stored as its list of moves rather than as a board: MatchFrom
 * replays them through the rules to rebuild the position. The reading order matters, because later
 * checks lean on earlier fields: seats on devices, returning tokens on the replayed position, and
 * movable tokens on both.
 */
#include "net/room_snapshot.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "net/room_code.h"
#include "net/subject.h"

namespace homeward::net {

namespace {

using Json = nlohmann::json;

// This table and the two below are indexed by an enumerator's value when writing, and the found
// index is cast back when reading, so their words must stay in the order of their enums.
constexpr std::string_view kPhases[] = {"lobby", "playing", "won", "closed"};
constexpr std::string_view kStages[] = {"none", "throw", "move"};
// "rolling" is refused on reading but must keep its place, since it holds "move" at index 2 and
// "over" at index 3.
constexpr std::string_view kTurnPhases[] = {"throw", "rolling", "move", "over"};
// 2^53 - 1: up to here a double holds each whole number exactly, so the value survives JSON tools
// that keep numbers as doubles.
constexpr std::int64_t kMaxNumber = (std::int64_t{1} << 53) - 1;
// Far more moves than any match makes; a match without end would be stopped by it.
constexpr std::size_t kMaxMoves = 20000;

// Gives -1 both for a value that is not a string and for an unknown word; callers must test for it
// before casting to an enum.
template <std::size_t N>
int IndexOf(const std::string_view (&names)[N], const Json& value) {
  if (!value.is_string()) return -1;
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == value.get_ref<const std::string&>()) return static_cast<int>(i);
  }
  return -1;
}

// The readers below throw this on anything out of place; DecodeRoomSnapshot turns it into
// "nothing".
struct Malformed {};

// The reference points into `object`, so the parsed document must outlive it.
const Json& At(const Json& object, const char* key) {
  if (!object.is_object()) throw Malformed{};
  const auto it = object.find(key);
  if (it == object.end()) throw Malformed{};
  return *it;
}

// Both bounds are included, and `high` must not be negative because it is compared as unsigned. A
// number written as 3.0 is a float to the parser and is refused.
std::int64_t Integer(const Json& value, std::int64_t low, std::int64_t high) {
  if (!value.is_number_integer()) throw Malformed{};
  // Non-negative integers are parsed as unsigned, and one above the int64 range would change sign
  // when converted: 18446744073709551615 would read as -1. Hence the comparison before the
  // conversion.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(high)) {
    throw Malformed{};
  }
  const auto number = value.get<std::int64_t>();
  if (number < low || number > high) throw Malformed{};
  return number;
}

int Small(const Json& object, const char* key, int low, int high) {
  return static_cast<int>(Integer(At(object, key), low, high));
}

// `most` counts bytes, not characters.
std::string Text(const Json& value, std::size_t most) {
  if (!value.is_string() || value.get_ref<const std::string&>().size() > most) throw Malformed{};
  return value.get<std::string>();
}

bool Flag(const Json& value) {
  if (!value.is_boolean()) throw Malformed{};
  return value.get<bool>();
}

const Json& Array(const Json& value, std::size_t least, std::size_t most) {
  if (!value.is_array() || value.size() < least || value.size() > most) throw Malformed{};
  return value;
}

// The most significant byte goes first, so the digits read as the number itself. A word can use
// all 64 bits, beyond kMaxNumber, and so travels as text.
std::string WordHex(std::uint64_t word) {
  std::uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(word >> (56 - 8 * i));
  return HexOf(bytes, 8);
}

std::uint64_t WordFromHex(const Json& value) {
  const std::string text = Text(value, 16);
  std::uint64_t word = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), word, 16);
  // from_chars stops at the first character that is no hex digit and still reports success, so the
  // end is compared as well. Exactly 16 digits are 64 bits, which leaves no room for overflow.
  if (text.size() != 16 || error != std::errc() || end != text.data() + text.size()) {
    throw Malformed{};
  }
  return word;
}

bool IsLowerHex(const std::string& text, std::size_t size) {
  if (text.size() != size) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

Json TokensJson(const rules::TokenList& tokens) {
  return tokens.ToVector();
}

// A token listed twice is refused rather than merged, so the list read has as many entries as the
// text.
rules::TokenList TokensFrom(const Json& value) {
  rules::TokenList tokens;
  for (const Json& token : Array(value, 0, rules::kTokens)) {
    const int index = static_cast<int>(Integer(token, 0, rules::kTokens - 1));
    if (tokens.Contains(index)) throw Malformed{};
    tokens.Add(index);
  }
  return tokens;
}

Json MatchJson(const RoomMatch& match) {
  const rules::TurnState& turn = match.turn;
  // Created as arrays explicitly: a default Json is null, and an empty list left that way would be
  // refused by Array when read back.
  Json inPlay = Json::array();
  Json returning = Json::array();
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    if (turn.inPlay.Contains(seat)) inPlay.push_back(seat);
    returning.push_back(TokensJson(turn.returning[seat]));
  }
  // Three digits a move without separators: seat 2 moving token 0 on a 6 adds "206". This needs
  // seats and tokens to stay below 10.
  std::string moves;
  for (const RoomMatch::MoveRecord& move : match.moves) {
    moves += static_cast<char>('0' + move.seat);
    moves += static_cast<char>('0' + move.token);
    moves += static_cast<char>('0' + move.face);
  }
  Json returns = Json::array();
  for (const RoomMatch::Return& back : match.returns) {
    returns.push_back({back.seat, back.token, back.at});
  }
  return {{"inPlay", inPlay},
          {"seat", turn.seat},
          {"phase", kTurnPhases[static_cast<int>(turn.phase)]},
          {"roundsWithoutSix", turn.roundsWithoutSix},
          {"dice", turn.dice},
          {"movable", TokensJson(turn.movable)},
          {"returning", std::move(returning)},
          {"returns", std::move(returns)},
          {"moves", moves}};
}

RoomMatch MatchFrom(const Json& json) {
  RoomMatch match;
  rules::TurnState& turn = match.turn;
  // Reset before filling, because the loop takes a seat already in the set for a duplicate.
  turn.inPlay = rules::SeatsInPlay();
  for (const Json& seat : Array(At(json, "inPlay"), 0, rules::kSeats)) {
    const int value = static_cast<int>(Integer(seat, 0, rules::kSeats - 1));
    if (turn.inPlay.Contains(value)) throw Malformed{};
    turn.inPlay.Add(value);
  }
  const std::string moves = Text(At(json, "moves"), 3 * kMaxMoves);
  if (moves.size() % 3 != 0) throw Malformed{};
  for (std::size_t i = 0; i < moves.size(); i += 3) {
    // A character below '0' gives a negative number and one above '9' a number over 9, so the
    // range checks below also catch anything that is not a digit.
    const int seat = moves[i] - '0';
    const int token = moves[i + 1] - '0';
    const int face = moves[i + 2] - '0';
    if (seat < 0 || seat >= rules::kSeats || !turn.inPlay.Contains(seat) || face < 1 || face > 6 ||
        token < 0 || token >= rules::kTokens) {
      throw Malformed{};
    }
    // Each move is judged against the position left by the moves before it, so the test must come
    // before Apply changes the board.
    if (!turn.position.LegalMoves(seat, face).Contains(token)) throw Malformed{};
    // A winning move has to be the last one: with 9 characters, a win at i = 3 is refused and one
    // at i = 6 passes.
    if (turn.position.Apply(seat, token, face).won && i + 3 != moves.size()) throw Malformed{};
    match.moves.push_back({seat, token, face});
  }
  turn.seat = Small(json, "seat", 0, rules::kSeats - 1);
  if (!turn.inPlay.Contains(turn.seat)) throw Malformed{};
  const int phase = IndexOf(kTurnPhases, At(json, "phase"));
  // A snapshot is written between two acts: never while the dice roll.
  if (phase < 0 || static_cast<rules::TurnPhase>(phase) == rules::TurnPhase::Rolling) {
    throw Malformed{};
  }
  turn.phase = static_cast<rules::TurnPhase>(phase);
  const Json& rounds = Array(At(json, "roundsWithoutSix"), rules::kSeats, rules::kSeats);
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    turn.roundsWithoutSix[seat] =
        static_cast<int>(Integer(rounds[static_cast<std::size_t>(seat)], 0, 1000));
  }
  turn.dice = Small(json, "dice", 0, 6);
  const Json& returning = Array(At(json, "returning"), rules::kSeats, rules::kSeats);
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    turn.returning[seat] = TokensFrom(returning[static_cast<std::size_t>(seat)]);
    for (int token : turn.returning[seat]) {
      // Only a token that a capture sent back can be on its way there.
      if (turn.position.Token(seat, token).Where() != rules::TokenState::Place::Yard) {
        throw Malformed{};
      }
    }
  }
  // Read after `returning`, since each entry must name a token already listed there for its seat.
  for (const Json& item : Array(At(json, "returns"), 0, rules::kSeats * rules::kTokens)) {
    const Json& back = Array(item, 3, 3);
    RoomMatch::Return entry{static_cast<int>(Integer(back[0], 0, rules::kSeats - 1)),
                            static_cast<int>(Integer(back[1], 0, rules::kTokens - 1)),
                            Integer(back[2], 0, kMaxNumber)};
    if (!turn.returning[entry.seat].Contains(entry.token)) throw Malformed{};
    match.returns.push_back(entry);
  }
  turn.movable = TokensFrom(At(json, "movable"));
  // The stored list must equal what the rules give: if tokens 0, 2 and 3 could legally move and 2
  // is still returning, just 0 and 3 are accepted. Outside the Move phase the list must be empty.
  if (turn.phase == rules::TurnPhase::Move) {
    rules::TokenList allowed = turn.position.LegalMoves(turn.seat, turn.dice);
    for (int token : turn.returning[turn.seat]) allowed.Remove(token);
    if (turn.dice == 0 || turn.movable.Empty() || !(turn.movable == allowed)) throw Malformed{};
  } else if (!turn.movable.Empty()) {
    throw Malformed{};
  }
  return match;
}

Json LeaseJson(const RoomLease& lease) {
  return {{"owner", lease.owner}, {"until", lease.until}};
}

RoomLease LeaseFrom(const Json& json) {
  RoomLease lease;
  lease.owner = Text(At(json, "owner"), 128);
  lease.until = Integer(At(json, "until"), 0, kMaxNumber);
  return lease;
}

// Shared by both decoders, so a watch and a full snapshot read the phase alike.
RoomPhase PhaseFrom(const Json& json) {
  const int phase = IndexOf(kPhases, At(json, "phase"));
  if (phase < 0) throw Malformed{};
  return static_cast<RoomPhase>(phase);
}

// The size limit of 1 MiB is tested before any parsing. With exceptions switched off, a syntax
// error comes back as a discarded value instead of a throw.
std::optional<Json> Parse(std::string_view text) {
  if (text.size() > 1024 * 1024) return std::nullopt;
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return json;
}

RoomSnapshot SnapshotFrom(const Json& json) {
  if (Integer(At(json, "v"), 1, 1) != 1) throw Malformed{};
  RoomSnapshot snapshot;
  Room& room = snapshot.room;
  room.code = Text(At(json, "code"), kRoomCodeLength);
  if (!IsRoomCode(room.code)) throw Malformed{};
  room.phase = PhaseFrom(json);
  const Json& devices = Array(At(json, "devices"), 1, rules::kSeats);
  for (std::size_t i = 0; i < devices.size(); ++i) {
    RoomDevice device{Text(At(devices[i], "id"), 2), Text(At(devices[i], "key"), 56)};
    // A device's id is "d" plus its place in the list, so the third must be "d2"; seats rely on
    // this to find a device by its digit.
    if (device.id != "d" + std::to_string(i)) throw Malformed{};
    room.devices.push_back(std::move(device));
  }
  const Json& seats = Array(At(json, "seats"), rules::kSeats, rules::kSeats);
  int people = 0;
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    const Json& item = seats[static_cast<std::size_t>(seat)];
    RoomSeat& roomSeat = room.seats[seat];
    const std::optional<SeatKind> kind = SeatKindFromName(Text(At(item, "kind"), 16));
    if (!kind) throw Malformed{};
    roomSeat.kind = *kind;
    // 64 bytes is a coarse limit that fits any allowed name, as 12 characters of UTF-8 take at
    // most 48; IsSeatName then applies the exact rule.
    roomSeat.name = Text(At(item, "name"), 64);
    roomSeat.device = Text(At(item, "device"), 2);
    roomSeat.timeouts = Small(item, "timeouts", 0, 2);
    roomSeat.handedOver = Flag(At(item, "handedOver"));
    if (!IsSeatName(roomSeat.name)) throw Malformed{};
    if (!roomSeat.device.empty()) {
      // With two devices, "d1" gives index 1 and passes while "d2" is refused. For a one-character
      // text, operator[] yields the terminating null, and the index counts only if IsDeviceId
      // accepts the text.
      const int index = roomSeat.device[1] - '0';
      if (!IsDeviceId(roomSeat.device) || index >= static_cast<int>(room.devices.size())) {
        throw Malformed{};
      }
    }
    // A person must have a device, a friend's seat may still be open but exists in the lobby phase
    // alone, and computer and empty seats have no device.
    const bool held = roomSeat.kind == SeatKind::Person || roomSeat.kind == SeatKind::Friend;
    if (!held && !roomSeat.device.empty()) throw Malformed{};
    if (roomSeat.kind == SeatKind::Person && roomSeat.device.empty()) throw Malformed{};
    if (roomSeat.kind == SeatKind::Friend && room.phase != RoomPhase::Lobby) throw Malformed{};
    people += roomSeat.kind == SeatKind::Person ? 1 : 0;
  }
  if (people == 0) throw Malformed{};
  room.level = Small(json, "level", 0, 2);
  room.turnSeconds = Small(json, "turnSeconds", 1, 3600);
  room.lastEvent = Integer(At(json, "lastEvent"), 1, kMaxNumber);
  room.seed = Text(At(json, "seed"), 64);
  room.seedHash = Text(At(json, "seedHash"), 64);
  // 64 hex digits are 32 bytes, the size of RoomRandom::Seed; the four words below are its state.
  if (!IsLowerHex(room.seed, 64) || !IsLowerHex(room.seedHash, 64)) throw Malformed{};
  const Json& random = Array(At(json, "random"), 4, 4);
  for (std::size_t i = 0; i < 4; ++i) room.random[i] = WordFromHex(random[i]);
  const int stage = IndexOf(kStages, At(json, "stage"));
  if (stage < 0) throw Malformed{};
  room.stage = static_cast<RoomStage>(stage);
  room.dueAt = Integer(At(json, "dueAt"), 0, kMaxNumber);
  room.lobbyUntil = Integer(At(json, "lobbyUntil"), 0, kMaxNumber);
  room.computerThisThrow = Flag(At(json, "computerThisThrow"));
  // A lobby has no match, so the key is not looked for and room.match stays as constructed.
  if (room.phase != RoomPhase::Lobby) room.match = MatchFrom(At(json, "match"));
  const bool playing = room.phase == RoomPhase::Playing;
  // A stage belongs to a running match and to nothing else: this refuses both playing with "none"
  // and any other phase with "throw" or "move".
  if (playing == (room.stage == RoomStage::None)) throw Malformed{};
  if (playing && (room.stage == RoomStage::Move) != room.match.AwaitingMove()) throw Malformed{};
  if (playing && room.match.turn.phase == rules::TurnPhase::Over) throw Malformed{};
  if (playing && room.seats[room.match.Seat()].kind == SeatKind::Empty) throw Malformed{};
  snapshot.lease = LeaseFrom(At(json, "lease"));
  // Each outbox item is a string holding an event's own JSON, so it passes through the same strict
  // DecodeEvent as a message. The numbers must rise by one and end at lastEvent: with lastEvent
  // 12, three waiting events are 10, 11 and 12.
  for (const Json& item : Array(At(json, "outbox"), 0, 64)) {
    std::optional<Event> event = DecodeEvent(Text(item, 64 * 1024));
    if (!event || event->n > room.lastEvent) throw Malformed{};
    if (!snapshot.outbox.empty() && event->n != snapshot.outbox.back().n + 1) throw Malformed{};
    snapshot.outbox.push_back(std::move(*event));
  }
  if (!snapshot.outbox.empty() && snapshot.outbox.back().n != room.lastEvent) throw Malformed{};
  return snapshot;
}

}  // namespace

// Nothing is validated here: a room caught in the Rolling phase, for example, would be written but
// refused by DecodeRoomSnapshot, so call this between acts.
std::string Encode(const RoomSnapshot& snapshot) {
  const Room& room = snapshot.room;
  Json seats = Json::array();
  for (const RoomSeat& seat : room.seats) {
    seats.push_back({{"kind", SeatKindName(seat.kind)},
                     {"name", seat.name},
                     {"device", seat.device},
                     {"timeouts", seat.timeouts},
                     {"handedOver", seat.handedOver}});
  }
  Json devices = Json::array();
  for (const RoomDevice& device : room.devices) {
    devices.push_back({{"id", device.id}, {"key", device.key}});
  }
  Json random = Json::array();
  for (std::uint64_t word : room.random) random.push_back(WordHex(word));
  Json outbox = Json::array();
  for (const Event& event : snapshot.outbox) outbox.push_back(Encode(event));
  Json json{{"v", 1},
            {"code", room.code},
            {"phase", kPhases[static_cast<int>(room.phase)]},
            {"seats", std::move(seats)},
            {"devices", std::move(devices)},
            {"level", room.level},
            {"turnSeconds", room.turnSeconds},
            {"lastEvent", room.lastEvent},
            {"seed", room.seed},
            {"seedHash", room.seedHash},
            {"random", std::move(random)},
            {"stage", kStages[static_cast<int>(room.stage)]},
            {"dueAt", room.dueAt},
            {"lobbyUntil", room.lobbyUntil},
            {"computerThisThrow", room.computerThisThrow},
            {"lease", LeaseJson(snapshot.lease)},
            {"outbox", std::move(outbox)}};
  if (room.phase != RoomPhase::Lobby) json["match"] = MatchJson(room.match);
  // The replace handler swaps invalid UTF-8 for U+FFFD, where the default one would throw.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<RoomSnapshot> DecodeRoomSnapshot(std::string_view text) {
  const std::optional<Json> json = Parse(text);
  if (!json) return std::nullopt;
  // Catching Malformed is enough for bad input because the readers test a value's type before
  // extracting it, so the library's own type errors do not arise.
  try {
    return SnapshotFrom(*json);
  } catch (const Malformed&) {
    return std::nullopt;
  }
}

// Reads the lease and the phase without replaying the moves. A result says nothing about the rest
// of the text, which DecodeRoomSnapshot may still refuse.
std::optional<RoomWatch> DecodeRoomWatch(std::string_view text) {
  const std::optional<Json> json = Parse(text);
  if (!json) return std::nullopt;
  try {
    return RoomWatch{LeaseFrom(At(*json, "lease")), PhaseFrom(*json)};
  } catch (const Malformed&) {
    return std::nullopt;
  }
}

}  // namespace homeward::net
