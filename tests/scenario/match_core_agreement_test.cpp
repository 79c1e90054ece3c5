#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "match/game.h"
#include "persistence/settings_keys.h"
#include "platform/random.h"
#include "rules/simulation.h"
#include "support/test_session.h"

namespace homeward {
namespace {

using Levels = rules::PerSeat<int>;

struct Outcome {
  int winner = -1;
  long long throws = 0;
};

// The match screen with computer seats only, each at its level (-1: no seat), played headless
// until a seat has won.
Outcome PlayOnTheMatchScreen(const Levels& levels, std::uint64_t seed) {
  auto session = testing::MakeSession(0.05, seed);
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    session->Prefs().SetInt(PlayerTypeKey(seat), levels[seat] < 0 ? Core::none : Core::ai);
  }
  session->LoadScreen("match");
  auto& game = *dynamic_cast<Game*>(session->engine().FindBehaviour(Game::kTypeName));
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    if (levels[seat] >= 0) game.SetComputerLevel(seat, levels[seat]);
  }
  for (int frame = 0; frame < 400000 && !game.IsFinished(); ++frame) session->RunFrames(1);
  Outcome outcome;
  outcome.throws = session->Audio().PlayCount("dice_roll");
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    if (game.Board().FinishedCount(seat) == rules::kTokens) outcome.winner = seat;
  }
  return outcome;
}

// The same match played by the rules core alone, on the same seeded generator: a new match
// first draws the four faces the dice show before anyone throws, and the lowest seat begins.
Outcome PlayInTheCore(const Levels& levels, std::uint64_t seed) {
  Random random(seed);
  for (int face = 0; face < rules::kSeats; ++face) (void)random.Range(1, 7);
  int first = 0;
  while (levels[first] < 0) ++first;
  const rules::MatchOutcome outcome = rules::PlayMatch(levels, first, random);
  return {outcome.winner, outcome.throws};
}

struct AgreementCase {
  std::string name;
  Levels levels;
  std::uint64_t seed;
};

class MatchAndCore : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(MatchAndCore, PlayTheSameSeededMatchThrowForThrowToTheSameWinner) {
  const AgreementCase& c = GetParam();
  const Outcome screen = PlayOnTheMatchScreen(c.levels, c.seed);
  const Outcome core = PlayInTheCore(c.levels, c.seed);
  ASSERT_NE(screen.winner, -1) << "the match on screen ended";
  EXPECT_EQ(screen.winner, core.winner);
  EXPECT_EQ(screen.throws, core.throws);
}

INSTANTIATE_TEST_SUITE_P(
    Rosters, MatchAndCore,
    ::testing::Values(AgreementCase{"FourRandomComputers", {0, 0, 0, 0}, 3},
                      AgreementCase{"TwoRandomComputers", {0, -1, 0, -1}, 5},
                      AgreementCase{"EveryStrength", {2, 1, 0, -1}, 8},
                      AgreementCase{"SearchingAgainstGreedy", {-1, 2, -1, 1}, 13}),
    [](const ::testing::TestParamInfo<AgreementCase>& info) { return info.param.name; });

}  // namespace
}  // namespace homeward
