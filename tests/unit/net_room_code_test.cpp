/*
 * Checks the text rules for room codes and for the dot-separated subjects that carry them. Codes
 * are drawn, tested against the alphabet and recovered from loose typing; subjects are built,
 * matched against patterns and parsed back. The tests share no state, and the refused inputs are
 * largely a valid ACD346 text with one thing changed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "net/room_code.h"
#include "net/subject.h"

namespace homeward::net {
namespace {

TEST(RoomCode, IsSixCharactersOfTheAlphabetDrawnInOrder) {
  int next = 0;
  const std::string code = MakeRoomCode([&](int size) {
    EXPECT_EQ(size, 23);
    // Steps of 5 modulo 23 give the draws 0, 5, 10, 15, 20 and, from 25, 2. These index A, G, N,
    // V, 4 and D, so characters placed in another order would not match.
    return (next++ * 5) % size;
  });
  EXPECT_EQ(code, "AGNV4D");
  EXPECT_TRUE(IsRoomCode(code));
}

TEST(RoomCode, AlphabetHoldsNoLookAlikes) {
  for (char c : std::string("0O1IL2Z5S8BU")) {
    EXPECT_EQ(kRoomCodeAlphabet.find(c), std::string_view::npos) << c;
  }
  // A set drops duplicates, so equal sizes mean that no character stands twice and would be drawn
  // more often.
  EXPECT_EQ(std::set<char>(kRoomCodeAlphabet.begin(), kRoomCodeAlphabet.end()).size(),
            kRoomCodeAlphabet.size());
}

struct TypedCase {
  std::string typed;
  std::optional<std::string> code;
};

class TypedCodes : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedCodes, AreUpperCasedWithoutSpacesAndDashes) {
  EXPECT_EQ(NormaliseRoomCode(GetParam().typed), GetParam().code) << GetParam().typed;
}

// Nothing but case, spaces and dashes is forgiven: the full stop in ACD.46 stays and spoils a text
// of the right length. ACD340 and ACDB46 have six characters too, but 0 and B are outside the
// alphabet.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedCodes,
    ::testing::Values(TypedCase{"ACD346", "ACD346"}, TypedCase{"acd346", "ACD346"},
                      TypedCase{" acd-346 ", "ACD346"}, TypedCase{"A C D 3 4 6", "ACD346"},
                      TypedCase{"ACD34", std::nullopt}, TypedCase{"ACD3466", std::nullopt},
                      TypedCase{"ACD340", std::nullopt}, TypedCase{"ACDB46", std::nullopt},
                      TypedCase{"ACD34\xC3\xA9", std::nullopt}, TypedCase{"", std::nullopt},
                      TypedCase{"ACD.46", std::nullopt}));

struct MatchCase {
  std::string pattern;
  std::string subject;
  bool matches;
};

class Subjects : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Subjects, MatchAsTheServerMatchesThem) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(SubjectMatches(c.pattern, c.subject), c.matches) << c.pattern << " / " << c.subject;
}

// A * stands for exactly one token, so room.*.ev cannot match the four tokens of
// room.ACD346.act.1. A > stands for one or more tokens at the end, so room.> does not match room
// itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, Subjects,
    ::testing::Values(MatchCase{"room.ACD346.ev", "room.ACD346.ev", true},
                      MatchCase{"room.ACD346.ev", "room.ACD347.ev", false},
                      MatchCase{"room.*.ev", "room.ACD346.ev", true},
                      MatchCase{"room.*.ev", "room.ACD346.act.1", false},
                      MatchCase{"room.*.act.*", "room.ACD346.act.1", true},
                      MatchCase{"room.>", "room.ACD346.act.1", true},
                      MatchCase{"room.>", "room", false},
                      MatchCase{"room.ACD346.>", "room.ACD346", false},
                      MatchCase{"_INBOX.ACD346.d1.>", "_INBOX.ACD346.d1.x.7", true},
                      MatchCase{"_INBOX.ACD346.d1.>", "_INBOX.ACD346.d2.x.7", false},
                      MatchCase{"lobby.host", "lobby.host.x", false}, MatchCase{"*", "lobby", true},
                      MatchCase{"*", "lobby.host", false}));

TEST(Subjects, OfARoomAreBuiltAndReadInOnePlace) {
  EXPECT_EQ(ActSubject("ACD346", 2), "room.ACD346.act.2");
  EXPECT_EQ(SyncSubject("ACD346", "d1"), "room.ACD346.sync.d1");
  EXPECT_EQ(RoomInboxPrefix("ACD346", "d1"), "_INBOX.ACD346.d1");
  const std::optional<RoomSubject> act = ParseRoomSubject(ActSubject("ACD346", 3));
  ASSERT_TRUE(act);
  EXPECT_EQ(act->kind, RoomSubject::Kind::Act);
  EXPECT_EQ(act->code, "ACD346");
  EXPECT_EQ(act->seat, 3);
  const std::optional<RoomSubject> sync = ParseRoomSubject("room.ACD346.sync.d2");
  ASSERT_TRUE(sync);
  EXPECT_EQ(sync->device, "d2");
  EXPECT_EQ(ParseRoomSubject(ControlSubject("ACD346"))->kind, RoomSubject::Kind::Control);
  // Seats end at 3, so act.4 fails, and act.01 fails because a seat has one spelling. The token
  // count must fit too: room.ACD346.ev.x has one too many.
  for (const char* wrong :
       {"room.ACD346.act.4", "room.ACD346.act.01", "room.ACB346.ev", "room.ACD346.sync.d4",
        "room.ACD346.ev.x", "rooms.ACD346.ev", "room.ACD346"}) {
    EXPECT_FALSE(ParseRoomSubject(wrong)) << wrong;
  }
}

TEST(Subjects, ToPublishOnHaveNoWildcardsNoSpacesAndNoEmptyTokens) {
  EXPECT_TRUE(IsPublishSubject("room.ACD346.act.1"));
  for (const char* wrong :
       {"", "room..ev", "room.*.ev", "room.>", "room.a b", ".room", "room.", "room.\x01"}) {
    EXPECT_FALSE(IsPublishSubject(wrong)) << wrong;
  }
}

}  // namespace
}  // namespace homeward::net
