#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/computer.h"
#include "support/placed_tokens.h"

namespace homeward::rules {
namespace {

// A random generator that hands out queued values and keeps each range it was asked for.
struct ScriptedRandom {
  std::vector<int> values;
  std::vector<std::pair<int, int>> asked;
  int Range(int low, int high) {
    asked.emplace_back(low, high);
    // An empty queue answers low, so an unscripted draw from 0 up to a list's size picks index 0.
    const int value = values.empty() ? low : values.front();
    if (!values.empty()) values.erase(values.begin());
    return value;
  }
};

using testing::Arranged;
using testing::Placed;

SeatsInPlay TwoSeats() {
  SeatsInPlay seats;
  seats.Add(0);
  seats.Add(1);
  return seats;
}

// Three movable tokens give the half-open range 0 to 3, and the scripted 1 is an index into the
// list, not a token number: entry 1 of {0, 2, 3} is token 2.
TEST(RandomComputer, DrawsOneIntegerInTheRangeOfTheListAndTakesThatEntry) {
  const Position position;
  TokenList movable;
  for (int t : {0, 2, 3}) movable.Add(t);
  ScriptedRandom random{{1}, {}};
  EXPECT_EQ(ChooseToken(kRandomLevel, position, 0, 6, movable, TwoSeats(), random), 2);
  EXPECT_EQ(random.asked, (std::vector<std::pair<int, int>>{{0, 3}}));

  TokenList single;
  single.Add(1);
  ScriptedRandom again;
  EXPECT_EQ(ChooseToken(kRandomLevel, position, 0, 6, single, TwoSeats(), again), 1);
  // Skipping this draw would shift the later numbers of a seeded match.
  EXPECT_EQ(again.asked.size(), 1U) << "a draw even for a single token, as the game has made";
}

struct ChoiceCase {
  std::string name;
  std::vector<Placed> placed;
  int dice;
  int choice;
};

class StrongComputers : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(StrongComputers, TakeTheMoveThatIsPlainlyBestAndDrawNothing) {
  const ChoiceCase& c = GetParam();
  const Position position = Arranged(c.placed);
  const TokenList movable = position.LegalMoves(0, c.dice);
  // With fewer than two legal tokens the expected choice would prove nothing about the level.
  ASSERT_GE(movable.Size(), 2) << "a real choice";
  for (int level : {kGreedyLevel, kSearchingLevel}) {
    ScriptedRandom random;
    EXPECT_EQ(ChooseToken(level, position, 0, c.dice, movable, TwoSeats(), random), c.choice)
        << "level " << level;
    EXPECT_TRUE(random.asked.empty()) << "level " << level;
  }
}

// Token 0 is right for a different reason in each row: 33 + 2 hits seat 1 on 35; slot 2 + 3 is the
// finish, slot 5; 30 + 5 stretches a lead of two fields over seat 1's token on 28 to seven; and a
// six brings in a yard token, the lowest of three equal ones.
INSTANTIATE_TEST_SUITE_P(
    Positions, StrongComputers,
    ::testing::Values(ChoiceCase{"ACapture",
                                 {{0, 0, TokenState::OnTrack(33, 31, true)},
                                  {0, 1, TokenState::OnTrack(10, 8, true)},
                                  {1, 0, TokenState::OnTrack(35, 20, true)}},
                                 2,
                                 0},
                      ChoiceCase{"TheFinish",
                                 {{0, 0, TokenState::InColumn(2, 50, false)},
                                  {0, 1, TokenState::OnTrack(20, 18, true)}},
                                 3,
                                 0},
                      ChoiceCase{"OutOfReach",
                                 {{0, 0, TokenState::OnTrack(30, 28, true)},
                                  {0, 1, TokenState::OnTrack(40, 38, true)},
                                  {1, 0, TokenState::OnTrack(28, 13, true)}},
                                 5,
                                 0},
                      ChoiceCase{"IntoTheGame", {{0, 1, TokenState::OnTrack(20, 18, true)}}, 6, 0}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

// Positions where a player who looks at the other seats' reach plainly moves one token: out of a
// chaser's reach, onto a start field, into the column, not in front of a chaser, and the capture
// that sends back the most.
struct SearchCase {
  std::string name;
  std::vector<Placed> placed;
  SeatsInPlay inPlay;
  int dice;
  int choice;
};

class SearchingComputer : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchingComputer, TakesTheMoveThatIsPlainlyBest) {
  const SearchCase& c = GetParam();
  const Position position = Arranged(c.placed);
  const TokenList movable = position.LegalMoves(0, c.dice);
  ASSERT_GE(movable.Size(), 2) << "a real choice";
  ScriptedRandom random;
  EXPECT_EQ(ChooseToken(kSearchingLevel, position, 0, c.dice, movable, c.inPlay, random), c.choice);
  EXPECT_TRUE(random.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Positions, SearchingComputer,
    ::testing::Values(
        // A chaser two fields behind token 0, which has come far; three takes it onto seat 3's
        // start field.
        SearchCase{"ToTheSafetyOfAStartField",
                   {{0, 0, TokenState::OnTrack(38, 36, true)},
                    {0, 1, TokenState::OnTrack(20, 18, true)},
                    {1, 0, TokenState::OnTrack(36, 21, true)}},
                   TwoSeats(),
                   3,
                   0},
        // Three fields behind token 0 a chaser waits; three takes token 0 into its column.
        SearchCase{"IntoTheColumnAwayFromTheChaser",
                   {{0, 0, TokenState::OnTrack(50, 48, true)},
                    {0, 1, TokenState::OnTrack(20, 18, true)},
                    {1, 0, TokenState::OnTrack(47, 32, true)}},
                   TwoSeats(),
                   3,
                   0},
        // Token 0 stands safe behind seat 1's token; three would put it two fields ahead.
        SearchCase{"NotInFrontOfAChaser",
                   {{0, 0, TokenState::OnTrack(24, 22, true)},
                    {0, 1, TokenState::OnTrack(40, 38, true)},
                    {1, 0, TokenState::OnTrack(25, 10, true)}},
                   TwoSeats(),
                   3,
                   1},
        // Four captures either seat 1's token that has just come in or seat 3's that has nearly
        // come round.
        SearchCase{"TheCaptureThatSendsBackTheMost",
                   {{0, 0, TokenState::OnTrack(20, 18, true)},
                    {0, 1, TokenState::OnTrack(30, 28, true)},
                    {1, 0, TokenState::OnTrack(24, 9, true)},
                    {3, 0, TokenState::OnTrack(34, 45, true)}},
                   SeatsInPlay::All(),
                   4,
                   1}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

}  // namespace
}  // namespace homeward::rules
