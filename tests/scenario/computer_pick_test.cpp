// The computer picks among its movable tokens uniformly at random: over many seeded runs every
// movable token is picked about as often as every other.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/core.h"
#include "match/game.h"
#include "persistence/saved_match_record.h"
#include "persistence/settings_keys.h"
#include "support/test_session.h"
#include "support/token_records.h"

namespace homeward {
namespace {

using testing::TokenRecord;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOMEWARD_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HOMEWARD_SANITIZED 1
#endif

// Enough for a token that is never picked, or picked twice as often, to stand out far beyond
// chance; fewer under the sanitizers, which make every frame many times slower.
#ifdef HOMEWARD_SANITIZED
constexpr int kRuns = 100;
#else
constexpr int kRuns = 300;
#endif
constexpr double kFrameTime = 0.05;

// The token of seat 0 that the computer moved, or -1 when it moved none.
int MovedToken(const Game& game, const std::array<TokenProperties, 4>& before) {
  int moved = -1;
  for (int t = 0; t < Game::tokensPerPlayer; ++t) {
    const TokenProperties now = game.GetToken(0, t);
    if (now.IsOnBoard() != before[t].IsOnBoard() || now.StepIndex() != before[t].StepIndex()) {
      if (moved != -1) return -2;
      moved = t;
    }
  }
  return moved;
}

// How often each token of seat 0 was picked over the runs; `setUp` prepares one run's store
// and random queue before the match screen opens.
std::array<int, 4> Picks(const std::function<void(HeadlessSession&)>& setUp) {
  std::array<int, 4> picks{};
  for (int run = 0; run < kRuns; ++run) {
    auto session = testing::MakeSession(kFrameTime, 1000 + static_cast<std::uint64_t>(run));
    StorePlayerType(session->Prefs(), 0, Core::ai);
    for (int seat = 1; seat < 4; ++seat) StorePlayerType(session->Prefs(), seat, Core::none);
    setUp(*session);
    session->LoadScreen(2);
    session->RunFrames(1);
    const Game& game = *dynamic_cast<Game*>(session->engine().FindBehaviour(Game::kTypeName));
    std::array<TokenProperties, 4> before;
    for (int t = 0; t < Game::tokensPerPlayer; ++t) before[t] = game.GetToken(0, t);
    // The throw 0.7 s into the turn, its result after the dice's frames, the choice 0.33 s later.
    session->RunSeconds(2.0);
    const int moved = MovedToken(game, before);
    EXPECT_GE(moved, 0) << "run " << run << ": the computer moved one token";
    if (moved >= 0) ++picks[static_cast<size_t>(moved)];
  }
  return picks;
}

// Each of the `movable` tokens is picked within five standard deviations of its share.
void ExpectEvenPicks(const std::array<int, 4>& picks, const std::vector<int>& movable) {
  const double share = 1.0 / static_cast<double>(movable.size());
  const double expected = kRuns * share;
  const double spread = 5.0 * std::sqrt(kRuns * share * (1.0 - share));
  for (int t = 0; t < 4; ++t) {
    const bool canMove = std::find(movable.begin(), movable.end(), t) != movable.end();
    if (!canMove) {
      EXPECT_EQ(picks[t], 0) << "token " << t << " cannot move";
      continue;
    }
    EXPECT_NEAR(picks[t], expected, spread) << "token " << t;
  }
}

TEST(ComputerPick, AfterASixEveryTokenInTheYardIsPickedAboutEquallyOften) {
  const std::array<int, 4> picks = Picks([](HeadlessSession& session) {
    // Four for the new match's dice faces, then the throw.
    for (int i = 0; i < 5; ++i) session.engine().Rand().Queue(1, 7, 6);
  });
  ExpectEvenPicks(picks, {0, 1, 2, 3});
}

TEST(ComputerPick, WithTwoTokensOnTheTrackEachIsPickedAboutHalfTheTime) {
  const std::array<int, 4> picks = Picks([](HeadlessSession& session) {
    SavedMatch match;
    match.currentPlayer = 0;
    match.diceSave = 1111;
    match.position.Put(0, 1, TokenRecord(10, 8, -1, true, true, false, false));
    match.position.Put(0, 3, TokenRecord(20, 18, -1, true, true, false, false));
    WriteSavedMatch(session.Prefs(), match);
    session.engine().Rand().Queue(1, 7, 3);
  });
  ExpectEvenPicks(picks, {1, 3});
}

}  // namespace
}  // namespace homeward
