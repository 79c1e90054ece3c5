// The real game's start in a real window (under a virtual display): the first screen asks for its
// music while the game is still starting, before any frame, and its stream opens only once the
// first picture is shown, as every later screen's does once its frame is.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "frame_census.h"
#include "screens/game_behaviours.h"

namespace homeward {
namespace {

TEST(FirstPicture, TheFirstScreensMusicOpensOnlyOnceItsFirstPictureIsShown) {
  testing::ComputerMatchHome home;
  GameOptions options;
  options.assets = HOMEWARD_ASSETS;
  options.registerBehaviours = RegisterGameBehaviours;
  SdlGame game(options);
  // Asked for, and playing as far as the screens can tell, but not yet streaming.
  EXPECT_TRUE(game.Sounding());
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  ASSERT_TRUE(game.Step());
  EXPECT_EQ(Mix_PlayingMusic(), 0) << "the first picture waited for the music's stream";
  EXPECT_EQ(game.SecondsToNextChange(Motion::Still), 0.0);
  ASSERT_TRUE(game.Step());
  EXPECT_NE(Mix_PlayingMusic(), 0);
}

}  // namespace
}  // namespace homeward
