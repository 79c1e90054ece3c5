/*
 * Checks how a token glides towards a target, one fixed step after another. Each step covers a
 * share of the distance still left, and that share comes from the frame time and a factor, so the
 * token slows down as it gets nearer. StartOneStep sets a target and turns doingStep on; the flag
 * goes off once the token is close enough. Most tests run frames of 0.02 s to make each frame one
 * step that can be worked out by hand, and others take the frame time to zero, to a whole second
 * or to double speed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "match_session.h"

namespace homeward {
namespace {

using testing::MatchSession;

float Distance(Vector2 a, Vector2 b) {
  return std::sqrt((a - b).SqrMagnitude());
}

// One fixed step per frame, so that every frame is one step of the glide.
constexpr double kStepFrame = 0.02;

// The second target is given after five frames, while the first glide is still on. From then on
// each frame must close in on the new target without a pause.
TEST(TokenMotion, ANewTargetDuringAGlideTurnsTheTokenWithoutAStop) {
  MatchSession match(nullptr, {1, 1, 1, 1}, kStepFrame);
  match.Open();
  TokenButton& button = match.Button(0, 0);
  GameObject& token = match.Token(0, 0);
  const Vector2 first = match.game().FieldPositions()[10];
  const Vector2 second = match.game().FieldPositions()[11];
  button.StartOneStep(first);
  match.session().RunFrames(5);
  button.StartOneStep(second);
  float left = Distance(token.Position(), second);
  for (int frame = 0; frame < 30; ++frame) {
    const Vector2 before = token.Position();
    match.session().RunFrames(1);
    // The share is 0.02 * 0.057 * 100 = 0.114, so 88.6 % of the distance is left after each frame.
    const float fraction = static_cast<float>(kStepFrame) * 0.057F * 100.0F;
    const Vector2 expected = before + (second - before) * fraction;
    EXPECT_EQ(token.Position(), expected) << "frame " << frame;
    EXPECT_LT(Distance(token.Position(), second), left) << "frame " << frame;
    EXPECT_TRUE(button.doingStep) << "frame " << frame;
    left = Distance(token.Position(), second);
  }
  match.session().RunFrames(200);
  EXPECT_FALSE(button.doingStep);
  // The glide ends within 0.009 units and does not snap to the target, so later code cannot count
  // on an exact position.
  EXPECT_LE(Distance(token.Position(), second), 0.009F);
  EXPECT_NE(token.Position(), second) << "a glide comes to rest near its target, not on it";
}

// Both glides are switched on together. The entry glide must win and leave the step's target and
// flag untouched, so that the step can go on from wherever the entry glide ended.
TEST(TokenMotion, TheEntryGlideRunsAloneWhileItIsOnAndTheStepGlideGoesOnAfterwards) {
  MatchSession match(nullptr, {1, 1, 1, 1}, kStepFrame);
  match.Open();
  TokenButton& button = match.Button(0, 0);
  GameObject& token = match.Token(0, 0);
  const Vector2 start = match.game().FieldPositions()[2];
  const Vector2 step = match.game().FieldPositions()[20];
  button.StartOneStep(step);
  button.SetStartPos(start);
  button.movingToBoard = true;
  const Vector2 before = token.Position();
  match.session().RunFrames(1);
  // The entry glide has a smaller factor, which makes the share 0.02 * 0.047 * 100 = 0.094.
  const float fraction = static_cast<float>(kStepFrame) * 0.047F * 100.0F;
  EXPECT_EQ(token.Position(), before + (start - before) * fraction);
  EXPECT_TRUE(button.doingStep);
  EXPECT_EQ(button.stepPos, step);
  match.session().RunFrames(300);
  EXPECT_LT(Distance(token.Position(), start), 0.001F) << "the entry glide has no end test";
  button.movingToBoard = false;
  match.session().RunFrames(300);
  EXPECT_FALSE(button.doingStep);
  EXPECT_LE(Distance(token.Position(), step), 0.009F);
}

// A clock at twice the speed brings two fixed steps in a frame of 0.02 s; each covers the share
// of a frame at the normal pace, so the glide takes the same game time and half the real time.
TEST(TokenMotion, AtTwiceTheClocksSpeedAGlideTakesHalfTheRealTime) {
  auto framesToArrive = [](float scale) {
    MatchSession match(nullptr, {1, 1, 1, 1}, kStepFrame);
    match.Open();
    match.session().engine().SetTimeScale(scale);
    // These frames pass at the new speed before the glide begins and are not counted.
    match.session().RunFrames(30);
    TokenButton& button = match.Button(0, 0);
    button.StartOneStep(match.game().FieldPositions()[10]);
    int frames = 0;
    // The limit ends the loop if the token never arrives.
    while (button.doingStep && frames < 1000) {
      match.session().RunFrames(1);
      ++frames;
    }
    return frames;
  };
  const int normal = framesToArrive(1.0F);
  // At double speed the glide can end on either of a frame's two steps, hence the margin of one
  // frame.
  EXPECT_NEAR(framesToArrive(2.0F), normal / 2.0, 1.0);
}

TEST(TokenMotion, NoFrameTimeLeavesTheTokenWhereItIs) {
  MatchSession match;
  match.session().LoadScreen("match");
  ASSERT_EQ(match.session().engine().Clock().SmoothDeltaTime(), 0.0F);
  TokenButton& button = match.Button(0, 0);
  GameObject& token = match.Token(0, 0);
  // FixedUpdate is called by hand below, with no frame run before it, so the button is given its
  // transform here. A frame time of zero makes the share zero: the token stays put and the glide
  // stays on.
  button.rectTF = token.Ref();
  const Vector2 before = token.Position();
  button.StartOneStep(match.session().Select("Game.fieldPositionsTFs[10]")->Position());
  button.FixedUpdate();
  EXPECT_EQ(token.Position(), before);
  EXPECT_TRUE(button.doingStep);
}

// A frame of 1 s gives 1 * 0.057 * 100 = 5.7, more than the whole distance. The share has to stop
// at one, or the token would shoot far past its target.
TEST(TokenMotion, AVeryLongFrameTimePutsTheTokenStraightOntoItsTarget) {
  MatchSession match(nullptr, {1, 1, 1, 1}, 1.0);
  match.Open();
  TokenButton& button = match.Button(0, 0);
  const Vector2 target = match.game().FieldPositions()[10];
  button.StartOneStep(target);
  match.session().RunFrames(1);
  EXPECT_EQ(match.Token(0, 0).Position(), target);
  EXPECT_FALSE(button.doingStep);
}

}  // namespace
}  // namespace homeward
