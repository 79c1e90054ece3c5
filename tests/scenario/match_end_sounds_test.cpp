// Once a seat has won, nothing of a turn is heard any more: no seat's turn cue and no dice,
// whoever gets the turn that the winning move hands on, until the winner window stands and
// after it. The winning move's own sounds (its steps, the finish, the win) play out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match_session.h"

namespace homeward {
namespace {

using testing::MatchSession;
using testing::Roster;

constexpr int pc = Core::pc;
constexpr int ai = Core::ai;
constexpr int none = Core::none;

// The turn's sounds any source started from `since` on, with their times.
std::vector<std::string> TurnSoundsSince(MatchSession& match, double since) {
  std::vector<std::string> heard;
  for (const nlohmann::json& line : testing::LinesOf(match.session(), "audioPlay")) {
    const std::string clip = line["clip"];
    if (line["t"].get<double>() >= since - 1e-6 && (clip == "turn_cue" || clip == "dice_roll")) {
      heard.push_back(clip + " at " + std::to_string(line["t"].get<double>()));
    }
  }
  return heard;
}

struct EndCase {
  std::string name;
  Roster roster;
  // The winning token comes from slot 1 of the column with a 4, or from field 0 with a six,
  // which would earn the winner another throw.
  bool withSix;
};

TEST(MatchEndSounds, NoTurnCueAndNoDiceAreHeardAfterTheWin) {
  const EndCase cases[] = {
      {"a person plays next", {pc, pc, none, none}, false},
      {"a computer plays next", {pc, ai, none, none}, false},
      {"the winner throws again", {pc, pc, none, none}, true},
      {"three people are still in play", {pc, pc, pc, pc}, false},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    MatchSession match(&c.roster);
    match.Open();
    for (int t = 0; t < 3; ++t) match.PutInHome(0, t, 5);
    if (c.withSix) {
      match.PutOnTrack(0, 3, 0, true);
    } else {
      match.PutInHome(0, 3, 1);
    }
    const double won = match.Move(0, 3, c.withSix ? 6 : 4);
    ASSERT_TRUE(match.game().IsFinished());
    GameObject& window = *match.session().Select("GameUI.winnerWindow");
    // A person whose dice invites a throw before the window comes takes it.
    ASSERT_TRUE(match.RunUntil(
        [&] {
          for (int seat = 0; seat < 4; ++seat) {
            if (c.roster[static_cast<size_t>(seat)] == pc && match.DiceTappable(seat)) {
              match.TapDice(seat);
            }
          }
          return window.ActiveSelf();
        },
        8.0));
    match.Run(3.0);
    EXPECT_EQ(TurnSoundsSince(match, won), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace homeward
