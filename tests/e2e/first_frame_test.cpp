// The real game's first frame in a window: the start asks for the menu's music before any
// picture is shown, and the first picture is drawn without waiting for the music's stream to
// open; the frame after it opens the stream.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "frame_census.h"
#include "screens/game_behaviours.h"

namespace homeward {
namespace {

TEST(FirstFrame, IsDrawnBeforeTheMenuMusicOpens) {
  testing::ComputerMatchHome home;
  GameOptions options;
  options.assets = HOMEWARD_ASSETS;
  options.registerBehaviours = RegisterGameBehaviours;
  SdlGame game(options);
  ASSERT_TRUE(game.Step());
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  // Waiting for its frame, it counts as sounding all the same.
  EXPECT_TRUE(game.Sounding());
  ASSERT_TRUE(game.Step());
  EXPECT_NE(Mix_PlayingMusic(), 0);
}

}  // namespace
}  // namespace homeward
