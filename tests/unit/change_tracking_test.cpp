// What the engine knows about changes to the picture: which changes redraw, when it may sleep and
// until when, on the smoke screen of the headless backend.

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine.h"
#include "platform/game_clock.h"
#include "support/test_session.h"

namespace homeward {
namespace {

// Fixture whose tests start from a settled picture with no change waiting to be collected.
// Anything a test then sees through Redrawn or Outlook comes from its own action and not from
// loading the screen.
class ChangeTrackingTest : public ::testing::Test {
 public:
  void SetUp() override {
    session = testing::MakeSmokeSession();
    session->LoadScreen(0);
    Settle();
  }
  Engine& engine() { return session->engine(); }
  GameObject& Object(const char* path) { return *engine().FindPath(path); }
  // Runs frames until the engine says nothing can change, and drops what changed on the way.
  void Settle() {
    // At most 60 frames, one second at the session's default frame time. A picture that never
    // settles therefore fails the assertion below instead of looping for ever.
    for (int frame = 0; frame < 60 && engine().Changes().Outlook() != Motion::Still; ++frame) {
      session->RunFrames(1);
    }
    ASSERT_EQ(engine().Changes().Outlook(), Motion::Still);
    (void)engine().Changes().TakePictureChanged();
  }
  // Whether the picture changed in the next frame.
  bool Redrawn() {
    // TakePictureChanged hands over the flag and clears it, so each call answers for the frames
    // since the last one. Calling it in Settle keeps older changes out of this answer.
    session->RunFrames(1);
    return engine().Changes().TakePictureChanged();
  }
  std::unique_ptr<HeadlessSession> session;
};

TEST_F(ChangeTrackingTest, AStillScreenNeitherRedrawsNorWaitsForAnything) {
  for (int frame = 0; frame < 30; ++frame) EXPECT_FALSE(Redrawn()) << frame;
  EXPECT_EQ(engine().Changes().Outlook(), Motion::Still);
  EXPECT_FALSE(engine().SecondsToNextDeadline().has_value());
}

TEST_F(ChangeTrackingTest, EveryChangeToWhatIsDrawnRedrawsAndWakesTheEngineUntilItSettles) {
  struct Case {
    const char* what;
    std::function<void(ChangeTrackingTest&)> change;
    bool redraws;
  };
  // The cases with false set a value the object already has, or change something that isn't drawn,
  // such as whether a button can be pressed.
  const Case cases[] = {
      {"sprite", [](auto& t) { t.Object("Canvas/Token").image()->SetSprite("token_2"); }, true},
      {"same sprite", [](auto& t) { t.Object("Canvas/Token").image()->SetSprite("token_0"); },
       false},
      {"picture off", [](auto& t) { t.Object("Canvas/Token").image()->SetEnabled(false); }, true},
      {"colour",
       [](auto& t) {
         t.Object("Canvas/Token").image()->SetColor({1, 0, 0, 1});
       },
       true},
      {"text", [](auto& t) { t.Object("Canvas/Title").text()->SetText("Changed"); }, true},
      {"text colour",
       [](auto& t) {
         t.Object("Canvas/Title").text()->SetColor({0, 0, 0, 1});
       },
       true},
      {"hidden", [](auto& t) { t.Object("Canvas/Title").SetActive(false); }, true},
      {"position",
       [](auto& t) {
         t.Object("Canvas/Token").SetPosition({5, 5});
       },
       true},
      {"glide step",
       [](auto& t) {
         t.Object("Canvas/Token").MoveTo({1, 2});
       },
       true},
      {"same place",
       [](auto& t) {
         t.Object("Canvas/Token").MoveTo({0, 0});
       },
       false},
      {"size",
       [](auto& t) {
         t.Object("Canvas/Token").SetSize({90, 90});
       },
       true},
      {"sorting order", [](auto& t) { t.Object("Canvas/Token").AddCanvas().SetSortingOrder(3); },
       true},
      {"clone",
       [](auto& t) {
         (void)t.engine().Instantiate(t.Object("Canvas/CounterTemplate"),
                                      t.Object("Canvas/Counters"));
       },
       true},
      {"destroyed", [](auto& t) { t.engine().Destroy(t.engine().Find("Title")); }, true},
      {"not tappable", [](auto& t) { t.Object("Canvas/Press").button()->SetInteractable(false); },
       false},
      {"animation trigger",
       [](auto& t) { t.Object("Canvas/Token").animator()->SetTrigger("step"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Google Test has already called SetUp once. Calling it again replaces the session, so each
    // case meets the untouched screen: after "hidden" or "destroyed" the title would otherwise be
    // gone for a later case.
    SetUp();
    c.change(*this);
    EXPECT_EQ(Redrawn(), c.redraws);
    if (c.redraws) {
      // A redraw also has to keep the engine awake: the outlook is still Moving after the changed
      // frame, and Settle must then find it Still within its 60 frames.
      EXPECT_EQ(engine().Changes().Outlook(), Motion::Moving);
      Settle();
    }
  }
}

TEST_F(ChangeTrackingTest, AnEndingAnimationMovesEveryFrameAndALoopOnlyLoopsUntilTheClockStops) {
  Animator& token = *Object("Canvas/Token").animator();
  token.SetTrigger("step");  // a hop of 0.3 s
  // 0.2 s lies inside the 0.3 s hop. The second run of 0.2 s passes its end, and Settle clears the
  // last change before the blinking starts.
  session->RunSeconds(0.2);
  EXPECT_EQ(engine().Changes().Outlook(), Motion::Moving);
  EXPECT_TRUE(Redrawn());
  session->RunSeconds(0.2);
  Settle();

  token.SetBool("isBlinking", true);
  session->RunSeconds(0.1);
  // A loop never comes to rest, so it gets an outlook of its own, yet it still redraws in each
  // frame like any other animation.
  EXPECT_EQ(engine().Changes().Outlook(), Motion::Looping);
  for (int frame = 0; frame < 5; ++frame) EXPECT_TRUE(Redrawn()) << frame;

  engine().SetTimeScale(0.0F);
  // One frame runs after the clock stops, and its change is thrown away. Stillness is required
  // from the frame after it.
  session->RunFrames(1);
  (void)engine().Changes().TakePictureChanged();
  EXPECT_FALSE(Redrawn());
  EXPECT_EQ(engine().Changes().Outlook(), Motion::Still);
}

TEST_F(ChangeTrackingTest, TheNextDeadlineIsInRealSecondsAndNoneWhileTheClockStandsStill) {
  ASSERT_TRUE(session->Tap("Canvas/Press"));  // shows a counter 0.5 s after the press
  session->RunFrames(1);
  ASSERT_TRUE(engine().SecondsToNextDeadline().has_value());
  EXPECT_NEAR(*engine().SecondsToNextDeadline(), 0.5, 1e-6);
  session->RunSeconds(0.1);
  engine().SetTimeScale(0.5F);
  // The press set a deadline 0.5 s ahead and 0.1 s has gone, so 0.4 s of game time are left. At
  // half speed they take 0.4 / 0.5 = 0.8 real seconds.
  EXPECT_NEAR(*engine().SecondsToNextDeadline(), 0.8, 1e-6);
  engine().SetTimeScale(0.0F);
  // At scale zero the remaining game time never passes, so there is no deadline to give, not a
  // very distant one.
  EXPECT_FALSE(engine().SecondsToNextDeadline().has_value());
}

TEST(GameClock, AnIdleWaitCountsForTheClockButNotForTheSmoothedFrameTimeOrTheFixedSteps) {
  GameClock clock;
  clock.BeginFrame(1.0 / 60.0);
  // The second argument is the idle wait, added to this frame's own 1/60 s. Time and DeltaTime
  // include it, while SmoothDeltaTime stays at 1/60.
  clock.BeginFrame(1.0 / 60.0, 2.0);
  EXPECT_NEAR(clock.Time(), 2.0 + 2.0 / 60.0, 1e-9);
  EXPECT_NEAR(clock.UnscaledTime(), 2.0 + 2.0 / 60.0, 1e-9);
  EXPECT_NEAR(clock.DeltaTime(), 2.0 + 1.0 / 60.0, 1e-6);
  EXPECT_NEAR(clock.SmoothDeltaTime(), 1.0 / 60.0, 1e-7);
  // The 100 steps of the wait are passed over; the frames' own 1/30 s hold one more.
  int steps = 0;
  while (clock.TakeFixedStep()) ++steps;
  EXPECT_EQ(steps, 1);
  // The two frames hold 0.0333 s. One step of 0.02 leaves 0.0133, and 0.007 more makes 0.0203,
  // just enough for the next step. Had the wait reset the remainder, 0.007 alone would give none.
  clock.BeginFrame(0.007);
  EXPECT_TRUE(clock.TakeFixedStep());  // the steps keep their phase: 2.04 is due at 2.0403
}

}  // namespace
}  // namespace homeward
