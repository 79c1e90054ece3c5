// The stored computer level decides how a computer seat plays: one position in which the three
// levels each move a different token, reached through the setting and the match screen.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "core/core.h"
#include "match/game.h"
#include "persistence/saved_match_record.h"
#include "persistence/settings_keys.h"
#include "support/test_session.h"
#include "support/token_records.h"

namespace homeward {
namespace {

using testing::TokenRecord;

constexpr double kFrameTime = 0.05;

// Seat 0, a computer, throws a 2 with three tokens on the track and seat 1's two tokens among
// them. The random player takes the token its draw names (entry 1 of the movable list, token 1,
// to field 42); the greedy one, weighing the position its move leaves, takes token 2 to field
// 19; the searching one, weighing the throws that follow as well, takes token 0 to field 24.
void StoreThePosition(PreferenceStore& prefs) {
  StorePlayerType(prefs, 0, Core::ai);
  StorePlayerType(prefs, 1, Core::pc);
  StorePlayerType(prefs, 2, Core::none);
  StorePlayerType(prefs, 3, Core::none);
  SavedMatch match;
  match.currentPlayer = 0;
  match.diceSave = 1111;
  match.position.Put(0, 0, TokenRecord(22, 20, -1, true, true, false, false));
  match.position.Put(0, 1, TokenRecord(40, 38, -1, true, true, false, false));
  match.position.Put(0, 2, TokenRecord(17, 15, -1, true, true, false, false));
  match.position.Put(1, 0, TokenRecord(25, 10, -1, true, true, false, false));
  match.position.Put(1, 1, TokenRecord(6, 43, -1, true, true, false, false));
  WriteSavedMatch(prefs, match);
}

// Resumes the match, lets the computer throw a 2 and choose; the token of seat 0 it moved and
// where that token stands.
std::array<int, 2> ComputersMove(HeadlessSession& session) {
  session.engine().Rand().Queue(1, 7, 2);
  // Only the random player draws here; the others leave this value unused.
  session.engine().Rand().Queue(0, 3, 1);
  session.LoadScreen("match");
  session.RunFrames(1);
  const Game& game = *dynamic_cast<Game*>(session.engine().FindBehaviour(Game::kTypeName));
  const std::array<int, 3> before{game.GetToken(0, 0).StepIndex(), game.GetToken(0, 1).StepIndex(),
                                  game.GetToken(0, 2).StepIndex()};
  // The throw 0.7 s into the turn, its face after the dice's frames, the choice 0.33 s later.
  session.RunSeconds(2.0);
  for (int t = 0; t < 3; ++t) {
    const int now = game.GetToken(0, t).StepIndex();
    if (now != before[static_cast<size_t>(t)]) return {t, now};
  }
  return {-1, -1};
}

struct LevelCase {
  int level;
  int token;
  int field;
};
constexpr LevelCase kLevels[] = {{0, 1, 42}, {1, 2, 19}, {2, 0, 24}};

TEST(ComputerLevel, TheStoredLevelDecidesWhichTokenTheComputerMoves) {
  for (const LevelCase& c : kLevels) {
    auto session = testing::MakeSession(kFrameTime);
    StoreThePosition(session->Prefs());
    session->Prefs().SetInt("computerLevel", c.level);
    EXPECT_EQ(ComputersMove(*session), (std::array<int, 2>{c.token, c.field}))
        << "level " << c.level;
  }
}

TEST(ComputerLevel, WithoutAStoredLevelTheComputerPlaysAtRandom) {
  auto session = testing::MakeSession(kFrameTime);
  StoreThePosition(session->Prefs());
  EXPECT_EQ(ComputersMove(*session), (std::array<int, 2>{1, 42}));
}

// The level a player picks on the settings screen is the one the match plays at.
TEST(ComputerLevel, TheLevelPickedOnTheSettingsScreenPlaysTheMatch) {
  for (const LevelCase& c : kLevels) {
    auto session = testing::MakeSession(kFrameTime);
    StoreThePosition(session->Prefs());
    session->LoadScreen("settings");
    session->RunFrames(1);
    for (int step = 0; step < c.level; ++step) {
      ASSERT_TRUE(session->Tap("Canvas/ComputerLevel"));
      session->RunFrames(1);
    }
    EXPECT_EQ(ComputersMove(*session), (std::array<int, 2>{c.token, c.field}))
        << "level " << c.level;
  }
}

}  // namespace
}  // namespace homeward
