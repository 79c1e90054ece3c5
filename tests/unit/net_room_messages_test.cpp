/*
 * Checks the room's messages by encoding values and decoding them again, and by feeding the
 * decoders text they must refuse. Values that come back are compared field by field, or whole for
 * events. A decoder answers with an empty optional when anything is wrong, so a caller gets a
 * complete message or none. The refusal tests start from a valid message and spoil it, which ties
 * each refusal to a rule on kinds, ranges, text, keys or size.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/room_messages.h"

namespace homeward::net {
namespace {

// The two keys have the right shape without being real: U and 55 more characters for the device,
// and 44 characters ending in = for the box. Both decoders of requests check these shapes.
const std::string kDevice = "U" + std::string(55, 'A');
const std::string kBox = std::string(43, 'b') + "=";

// A request that decodes as it stands, with the highest level that is accepted. Tests copy it and
// change a field, so it must stay valid or their refusals would prove nothing.
HostRequest SomeHost() {
  HostRequest host;
  host.seats = {SeatKind::Person, SeatKind::Friend, SeatKind::Computer, SeatKind::Empty};
  host.names = {"Ann", "", "", ""};
  host.level = 2;
  host.device = kDevice;
  host.box = kBox;
  return host;
}

TEST(RoomMessages, RequestsAndActsComeBackAsTheyWere) {
  const HostRequest host = SomeHost();
  const std::optional<HostRequest> decoded = DecodeHostRequest(Encode(host));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->seats, host.seats);
  EXPECT_EQ(decoded->names, host.names);
  EXPECT_EQ(decoded->level, 2);
  EXPECT_EQ(decoded->device, kDevice);

  const std::optional<JoinRequest> join =
      DecodeJoinRequest(Encode(JoinRequest{"ACD346", "Zoë 🎲", kDevice, kBox}));
  ASSERT_TRUE(join);
  EXPECT_EQ(join->name, "Zoë 🎲");

  // The second argument of DecodeAct tells whether the act came as a control. Throw, Move and Back
  // decode with false alone and Start with true alone, so neither channel can carry the other's
  // acts. A token of -1 means that the act names none.
  for (const Act& act :
       {Act{Act::Kind::Throw, -1, 0}, Act{Act::Kind::Move, 3, 17}, Act{Act::Kind::Back, -1, 9}}) {
    const std::optional<Act> back = DecodeAct(Encode(act), false);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, act.kind);
    EXPECT_EQ(back->token, act.token);
    EXPECT_EQ(back->after, act.after);
    EXPECT_FALSE(DecodeAct(Encode(act), true)) << "a seat's act is no control";
  }
  EXPECT_TRUE(DecodeAct(Encode(Act{Act::Kind::Start, -1, 4}), true));
  EXPECT_FALSE(DecodeAct(Encode(Act{Act::Kind::Start, -1, 4}), false));

  const LobbyGrant grant{"ACD346", "d1", {1}, "eyJ.x.y"};
  const std::optional<LobbyGrant> granted = DecodeLobbyGrant(Encode(grant));
  ASSERT_TRUE(granted);
  EXPECT_EQ(granted->seats, std::vector<int>{1});
  EXPECT_EQ(granted->jwt, grant.jwt);
  const std::optional<LobbyWireReply> refused =
      DecodeLobbyWireReply(Encode(LobbyWireReply{false, "roomFull", "", ""}));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->error, "roomFull");
}

TEST(RoomMessages, EveryEventKindComesBackEqual) {
  std::vector<Event> events;
  Event lobby;
  lobby.n = 1;
  lobby.kind = Event::Kind::Lobby;
  lobby.seats = {{SeatKind::Person, "Ann", "d0"},
                 {SeatKind::Friend, "", ""},
                 {SeatKind::Computer, "", ""},
                 {SeatKind::Empty, "", ""}};
  lobby.level = 1;
  events.push_back(lobby);
  Event joined;
  joined.n = 2;
  joined.kind = Event::Kind::Joined;
  joined.seat = 1;
  // Markup in a name is carried unchanged; the codec neither escapes nor strips it.
  joined.name = "<b>Bob</b>";
  joined.device = "d1";
  events.push_back(joined);
  Event started;
  started.n = 3;
  started.kind = Event::Kind::Started;
  started.kinds = {SeatKind::Person, SeatKind::Person, SeatKind::Computer, SeatKind::Empty};
  started.names = {"Ann", "<b>Bob</b>", "", ""};
  started.first = 0;
  started.seedHash = std::string(64, 'a');
  started.level = 1;
  started.turnSeconds = 30;
  events.push_back(started);
  Event thrown;
  thrown.n = 4;
  thrown.kind = Event::Kind::Thrown;
  thrown.seat = 0;
  thrown.face = 6;
  // Movable tokens are listed in ascending order without repeats, or the decoder refuses the
  // event.
  thrown.movable = {0, 1, 2, 3};
  events.push_back(thrown);
  Event moved;
  moved.n = 5;
  moved.kind = Event::Kind::Moved;
  moved.seat = 0;
  moved.token = 2;
  events.push_back(moved);
  for (Event::Kind kind :
       {Event::Kind::TimedOut, Event::Kind::ToComputer, Event::Kind::BackToPerson}) {
    Event seatEvent;
    // Five events are in the list already, so these three get the numbers 6, 7 and 8, and the win
    // after them is 9.
    seatEvent.n = static_cast<std::int64_t>(events.size()) + 1;
    seatEvent.kind = kind;
    seatEvent.seat = 1;
    events.push_back(seatEvent);
  }
  Event won;
  won.n = 9;
  won.kind = Event::Kind::Won;
  won.seat = 1;
  won.seed = std::string(64, '7');
  events.push_back(won);
  Event closed;
  closed.n = 10;
  closed.kind = Event::Kind::Closed;
  closed.reason = "hostLeft";
  events.push_back(closed);
  for (const Event& event : events) {
    const std::optional<Event> back = DecodeEvent(Encode(event));
    ASSERT_TRUE(back) << Encode(event);
    EXPECT_EQ(*back, event) << Encode(event);
  }
  // The same ten events must also survive as one list, which is how a device that asks for a sync
  // receives them.
  const std::optional<SyncReply> reply = DecodeSyncReply(Encode(SyncReply{events}));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->events, events);
}

struct RefusedCase {
  // Becomes part of the test's name, so it must be unique and hold letters, digits or underscores,
  // nothing else.
  std::string name;
  std::string text;
};

class RefusedEvents : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedEvents, AreRefusedWhole) {
  EXPECT_FALSE(DecodeEvent(GetParam().text));
}

// The less plain cases: TokenFraction must not be rounded to 1, and HugeNumber is 2^64 - 1, which
// does not fit the signed 64-bit n. In NameWithNewline the line break is a JSON escape and appears
// once the text is parsed, so names are checked after parsing. InvalidUtf8 has a lead byte with no
// byte to follow it. Oversize is a proper closed event but for an extra field of kMaxMessageBytes
// characters, which takes the whole text over the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedEvents,
    ::testing::Values(
        RefusedCase{"NotJson", "{\"n\":1,"}, RefusedCase{"NotAnObject", "[1]"},
        RefusedCase{"UnknownKind", R"({"n":1,"kind":"teleported","seat":0})"},
        RefusedCase{"NoNumber", R"({"kind":"moved","seat":0,"token":1})"},
        RefusedCase{"NumberZero", R"({"n":0,"kind":"moved","seat":0,"token":1})"},
        RefusedCase{"NumberAsText", R"({"n":"4","kind":"moved","seat":0,"token":1})"},
        RefusedCase{"SeatTooHigh", R"({"n":4,"kind":"moved","seat":4,"token":1})"},
        RefusedCase{"SeatNegative", R"({"n":4,"kind":"moved","seat":-1,"token":1})"},
        RefusedCase{"TokenFraction", R"({"n":4,"kind":"moved","seat":0,"token":1.5})"},
        RefusedCase{"FaceSeven", R"({"n":4,"kind":"thrown","seat":0,"face":7,"movable":[]})"},
        RefusedCase{"MovableTwice", R"({"n":4,"kind":"thrown","seat":0,"face":6,"movable":[1,1]})"},
        RefusedCase{"MovableOutOfOrder",
                    R"({"n":4,"kind":"thrown","seat":0,"face":6,"movable":[2,1]})"},
        RefusedCase{"NameTooLong",
                    R"({"n":2,"kind":"joined","seat":1,"name":"ABCDEFGHIJKLM","device":"d1"})"},
        RefusedCase{"NameWithNewline",
                    R"({"n":2,"kind":"joined","seat":1,"name":"A\nB","device":"d1"})"},
        RefusedCase{"BadDevice", R"({"n":2,"kind":"joined","seat":1,"name":"A","device":"x1"})"},
        RefusedCase{"InvalidUtf8",
                    "{\"n\":2,\"kind\":\"joined\",\"seat\":1,\"name\":\"\xC3\","
                    "\"device\":\"d1\"}"},
        RefusedCase{"ShortSeed", R"({"n":9,"kind":"won","seat":1,"seed":"abc"})"},
        RefusedCase{"UnknownReason", R"({"n":9,"kind":"closed","reason":"bored"})"},
        RefusedCase{"HugeNumber", R"({"n":18446744073709551615,"kind":"toComputer","seat":1})"},
        RefusedCase{"Oversize", "{\"n\":1,\"kind\":\"closed\",\"reason\":\"hostLeft\",\"x\":\"" +
                                    std::string(kMaxMessageBytes, 'x') + "\"}"}),
    [](const auto& info) { return info.param.name; });

TEST(RoomMessages, HostRequestNeedsAPersonTwoSeatsInPlayAndProperKeys) {
  HostRequest alone = SomeHost();
  alone.seats = {SeatKind::Person, SeatKind::Empty, SeatKind::Empty, SeatKind::Empty};
  EXPECT_FALSE(DecodeHostRequest(Encode(alone)));
  HostRequest nobody = SomeHost();
  // Two seats are in play here, so the count is satisfied and what is missing is a person.
  nobody.seats = {SeatKind::Friend, SeatKind::Computer, SeatKind::Empty, SeatKind::Empty};
  EXPECT_FALSE(DecodeHostRequest(Encode(nobody)));
  HostRequest badKey = SomeHost();
  // The length is still 56 and the first letter alone is wrong. The box below likewise keeps its
  // 44 characters but uses ones that do not belong in it.
  badKey.device = "N" + std::string(55, 'A');
  EXPECT_FALSE(DecodeHostRequest(Encode(badKey)));
  HostRequest badBox = SomeHost();
  badBox.box = std::string(44, '!');
  EXPECT_FALSE(DecodeHostRequest(Encode(badBox)));
  HostRequest badLevel = SomeHost();
  badLevel.level = 3;
  EXPECT_FALSE(DecodeHostRequest(Encode(badLevel)));
  EXPECT_FALSE(DecodeHostRequest(R"({"v":2,"kind":"host"})"));
  // The control for the cases above: the unchanged request is accepted, so what they changed is
  // what got them refused.
  EXPECT_TRUE(DecodeHostRequest(Encode(SomeHost())));
}

}  // namespace
}  // namespace homeward::net
