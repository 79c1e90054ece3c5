// The real game in a real window (under a virtual display), counted for heap allocations frame by
// frame: on the main menu as it slides in, and on the match screen with four computer seats
// playing, a frame that runs no game code (no sequence starts or resumes) must not allocate,
// however much moves in it.

#include <gtest/gtest.h>

#include "frame_census.h"
#include "screens/game_behaviours.h"

namespace homeward {
namespace {

struct ScreenCase {
  const char* name;
  int screen;
  double warmUpSeconds;
  double measuredSeconds;
  int movingFrames;  // at least this many steady frames must move something
};

TEST(SteadyFrames, AFrameThatRunsNoGameCodeAllocatesNothing) {
  const ScreenCase cases[] = {
      {"main menu sliding in", 0, 0.05, 0.4, 5},
      {"match with tokens walking and pulsing", 2, 1.5, 6.0, 20},
  };
  testing::ComputerMatchHome home;
  GameOptions options;
  options.assets = HOMEWARD_ASSETS;
  options.registerBehaviours = RegisterGameBehaviours;
  SdlGame game(options);
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testing::WarmUp(game, c.screen, c.warmUpSeconds));
    const testing::FrameCensus census = testing::CountFrames(game, c.measuredSeconds);
    EXPECT_GT(census.moving, c.movingFrames);
    EXPECT_TRUE(census.allocatingSteady.empty())
        << census.allocatingSteady.size() << " of " << census.steady
        << " steady frames allocated, first " << census.allocatingSteady.front();
  }
}

}  // namespace
}  // namespace homeward
