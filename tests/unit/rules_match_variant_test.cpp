// The quicker rules in the rules core: a position that plays two tokens per seat, and the
// position a match with one token out begins from.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/match_variant.h"
#include "rules/replay_random.h"
#include "rules/simulation.h"

namespace homeward::rules {
namespace {

// The first flag puts a token out at the start and the second cuts the tokens per seat from four
// to two, as the StartCase rows below show. The default has both off.
constexpr MatchVariant kStandard{};
constexpr MatchVariant kOneOut{true, false};
constexpr MatchVariant kTwoTokens{false, true};
constexpr MatchVariant kBoth{true, true};

// Sets the last argument for kFinishSlot alone, so a token placed in that slot already counts as
// finished.
TokenState Column(int slot) {
  return TokenState::InColumn(slot, 50, slot == kFinishSlot);
}

TEST(TwoTokens, ASixBringsInOnlyTheTwoTokensTheSeatPlays) {
  const Position position(kTrackLength, 2);
  // All tokens are in the yard, so a six may bring in any token the seat plays: 0 and 1 here, 0 to
  // 3 by default. A three moves nothing.
  EXPECT_EQ(position.LegalMoves(0, 6).ToVector(), (std::vector<int>{0, 1}));
  EXPECT_TRUE(position.LegalMoves(0, 3).Empty());
  EXPECT_EQ(Position().LegalMoves(0, 6).ToVector(), (std::vector<int>{0, 1, 2, 3}))
      << "four unless told otherwise";
}

TEST(TwoTokens, TheSecondFinisherWinsWhereTheFourthWouldInTheFullMatch) {
  for (const int tokens : {2, 4}) {
    Position position(kTrackLength, tokens);
    position.Put(0, 0, Column(5));
    position.Put(0, 1, Column(3));
    ASSERT_EQ(position.Problem(), "");
    // Token 0 is already home in slot 5, and token 1 goes from slot 3 by 2 to slot 5. That makes
    // two finishers, which wins with two tokens per seat but not with four.
    const MoveResult second = position.Apply(0, 1, 2);
    EXPECT_TRUE(second.finished);
    EXPECT_EQ(second.won, tokens == 2) << tokens << " tokens per seat";
    EXPECT_EQ(position.FinishedCount(0), 2);
    EXPECT_EQ(position.Problem(), "");
  }
}

TEST(TwoTokens, ATokenTheSeatDoesNotPlayMayNotLeaveItsYard) {
  Position position(kTrackLength, 2);
  // With two tokens per seat the indices 0 and 1 are played, so index 2 on the track is a problem
  // even though the same record would be allowed for token 1.
  position.Put(1, 2, TokenState::OnTrack(20, 5, false));
  EXPECT_NE(position.Problem().find("token 2 of seat 1 has left its yard"), std::string::npos)
      << position.Problem();
  Position sent(kTrackLength, 2);
  sent.Put(1, 3, TokenState::InYard(kStartFields[1]));
  EXPECT_EQ(sent.Problem(), "") << "a yard record of any kind is a yard";
  EXPECT_NE(Position(kTrackLength, 5).Problem(), "");
}

TEST(TwoTokens, ARebuiltPositionKeepsItsCount) {
  Position played(kTrackLength, 2);
  played.Put(2, 0, TokenState::OnTrack(30, 2, false));
  // The count is handed over beside the records, and the comparison with the played position would
  // fail if it fell back to four.
  const Position rebuilt = Position::FromRecords(played.AllTokens(), kTrackLength, 2);
  EXPECT_EQ(rebuilt, played);
  EXPECT_EQ(rebuilt.TokensPerSeat(), 2);
}

struct StartCase {
  std::string name;
  MatchVariant variant;
  int tokensPerSeat;
  bool firstTokenOut;
};

class StartingPositions : public ::testing::TestWithParam<StartCase> {};

// Seats 0, 1 and 3 in play, seat 2 empty.
TEST_P(StartingPositions, PutTheFirstTokenOfEverySeatInPlayOnItsStartFieldWhenChosen) {
  const StartCase& c = GetParam();
  SeatsInPlay inPlay;
  for (int seat : {0, 1, 3}) inPlay.Add(seat);
  const Position position = StartingPosition(c.variant, inPlay);
  EXPECT_EQ(position.Problem(), "");
  EXPECT_EQ(position.TokensPerSeat(), c.tokensPerSeat);
  for (int seat = 0; seat < kSeats; ++seat) {
    // Seat 2 is not in play, so its first token must stay in the yard even when the variant puts
    // one out.
    const bool out = c.firstTokenOut && inPlay.Contains(seat);
    const TokenState& first = position.Token(seat, 0);
    EXPECT_EQ(first.Where(), out ? TokenState::Place::Track : TokenState::Place::Yard)
        << "seat " << seat;
    if (out) {
      EXPECT_EQ(first, TokenState::OnTrack(kStartFields[seat], 0, false));
      // The field must agree with the token: both the list of tokens on it and its holder are
      // checked, so a position that set one without the other fails.
      EXPECT_EQ(position.OnField(kStartFields[seat], seat).ToVector(), (std::vector<int>{0}));
      EXPECT_EQ(position.Holder(kStartFields[seat]), seat);
    }
    // Runs to kTokens and not to the variant's count, so the tokens a seat does not play are
    // checked to be in the yard as well.
    for (int t = 1; t < kTokens; ++t) {
      EXPECT_EQ(position.Token(seat, t), TokenState::InYard()) << "seat " << seat << " token " << t;
    }
  }
  // The first throw: any face moves the token that is out, a six brings in the others.
  const std::vector<int> sixes = position.LegalMoves(0, 6).ToVector();
  // With a token out, a six moves that one and brings in the rest: 1 + 3 = 4 choices, or 1 + 1 = 2
  // with two tokens. With none out, all of them can come in, which gives the same numbers.
  EXPECT_EQ(sixes.size(), static_cast<size_t>(c.tokensPerSeat));
  EXPECT_EQ(position.LegalMoves(0, 3).Empty(), !c.firstTokenOut);
}

INSTANTIATE_TEST_SUITE_P(Variants, StartingPositions,
                         ::testing::Values(StartCase{"Standard", kStandard, 4, false},
                                           StartCase{"OneTokenOut", kOneOut, 4, true},
                                           StartCase{"TwoTokens", kTwoTokens, 2, false},
                                           StartCase{"Both", kBoth, 2, true}),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                           return info.param.name;
                         });

// Whole matches of computers at every level: each ends with a seat that brought all of its
// tokens home, the quicker the fewer tokens there are and the sooner they are out.
TEST(QuickerRules, WholeMatchesEndWithASeatThatBroughtItsTokensHomeAndTakeFewerThrows) {
  // One level per seat: seats 0 and 3 play at level 0, seat 1 at level 1 and seat 2 at level 2.
  const PerSeat<int> levels{0, 1, 2, 0};
  long long standardThrows = 0;
  long long quickThrows = 0;
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    for (const MatchVariant variant : {kStandard, kBoth}) {
      // Built anew for each match, so both variants start from the same seed and neither depends
      // on how many draws the match before it used.
      ReplayRandom random(seed);
      const MatchOutcome outcome = PlayMatch(levels, 0, random, 20000, kTrackLength, variant);
      ASSERT_NE(outcome.winner, -1) << "seed " << seed;
      (variant == kStandard ? standardThrows : quickThrows) += outcome.throws;
    }
  }
  // Compares the sums over 30 seeds, since a single match can run long or short by luck. If the
  // standard matches took 9000 throws together, the quick ones would have to stay under 4500.
  EXPECT_LT(quickThrows * 2, standardThrows) << "half the tokens, and out from the start";
}

}  // namespace
}  // namespace homeward::rules
