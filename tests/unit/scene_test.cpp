/*
 * Checks the engine's rules for objects, screens, input, animation and random draws through a
 * headless session that runs frames on request. Much of it turns on timing: destroying an object,
 * loading a screen through the engine, and taps or keys take effect when a frame runs, so the
 * tests look both before and after RunFrames. The session also records what happened, and LinesOf
 * picks out the lines of one kind. Objects are held by handles that can be asked whether their
 * object is still alive.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/layout_loader.h"
#include "support/processes.h"
#include "support/test_session.h"

namespace homeward {
namespace {

using testing::LinesOf;
using testing::MakeSmokeSession;

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = MakeSmokeSession();
    session->LoadScreen(0);
  }
  Engine& engine() { return session->engine(); }
  std::unique_ptr<HeadlessSession> session;
};

TEST_F(SceneTest, AHandleReadsGoneOnlyAfterTheFrameThatDestroysIt) {
  ObjectRef title = engine().Find("Title");
  ASSERT_TRUE(title.Alive());
  engine().Destroy(title);
  EXPECT_TRUE(title.Alive()) << "destruction waits for the end of the frame";
  session->RunFrames(1);
  EXPECT_FALSE(title.Alive());
  EXPECT_EQ(title.TryGet(), nullptr);
  EXPECT_FALSE(engine().Find("Title").Alive());
}

TEST(Screens, AreLoadedByTheNamesTheScreenTableGivesThemInTheOrderOfTheirIndexes) {
  auto session = testing::MakeSession();
  Engine& engine = session->engine();
  EXPECT_EQ(engine.ScreenIndex("menu"), 0);
  EXPECT_EQ(engine.ScreenIndex("settings"), 1);
  EXPECT_EQ(engine.ScreenIndex("match"), 2);
  // The session loads a screen at once, while the engine notes the request and loads at the end of
  // the frame, which is why a frame is run after its calls. An unknown name differs too: the
  // engine logs it and stays where it is, the session throws LayoutError.
  session->LoadScreen("settings");
  EXPECT_EQ(engine.CurrentScreen(), 1);
  engine.LoadScreen("match");
  session->RunFrames(1);
  EXPECT_EQ(engine.CurrentScreen(), 2);
  engine.LoadScreen("nowhere");
  session->RunFrames(1);
  EXPECT_EQ(engine.CurrentScreen(), 2) << "an unknown name loads nothing";
  const auto logs = LinesOf(*session, "log");
  ASSERT_FALSE(logs.empty());
  EXPECT_NE(logs.back()["line"].get<std::string>().find("no screen is named 'nowhere'"),
            std::string::npos);
  EXPECT_THROW(session->LoadScreen("nowhere"), LayoutError);
}

TEST(Screens, AWayInAskedForHoldsForTheScreenLoadedWithItAndNoOther) {
  auto session = testing::MakeSession();
  Engine& engine = session->engine();
  session->LoadScreen("menu");
  EXPECT_EQ(engine.ScreenEntry(), "");
  engine.LoadScreen("settings", "rules");
  EXPECT_EQ(engine.ScreenEntry(), "") << "until the screen is loaded, at the end of the frame";
  session->RunFrames(1);
  EXPECT_EQ(engine.CurrentScreen(), 1);
  EXPECT_EQ(engine.ScreenEntry(), "rules");
  EXPECT_EQ(LinesOf(*session, "screen").back()["entry"], "rules");
  // A request that loads nothing must not leave its entry behind for the menu load that follows.
  engine.LoadScreen("nowhere", "rules");
  engine.LoadScreen("menu");
  session->RunFrames(1);
  EXPECT_EQ(engine.ScreenEntry(), "") << "a later load without one";
  EXPECT_FALSE(LinesOf(*session, "screen").back().contains("entry"));
  engine.LoadScreen("match", "rules");
  // No frame has run since match was asked for, so its entry is still pending and the immediate
  // load must not pick it up.
  session->LoadScreen("settings");
  EXPECT_EQ(engine.ScreenEntry(), "") << "a screen loaded at once has its usual face";
}

TEST(Input, ANavigationKeyGoesDownInOneFrameAndTheKeyboardIsInUseUntilATap) {
  auto session = testing::MakeSession();
  Engine& engine = session->engine();
  session->LoadScreen("menu");
  session->RunFrames(1);
  EXPECT_FALSE(engine.KeyboardInUse());
  // Both keys are sent before the frame runs, so they go down together and are recorded in one
  // line, in the order pressed.
  session->Key(NavigationKey::Next);
  session->Key(NavigationKey::Take);
  session->RunFrames(1);
  EXPECT_TRUE(engine.KeyboardInUse());
  ASSERT_EQ(LinesOf(*session, "keys").size(), 1U);
  EXPECT_EQ(LinesOf(*session, "keys").back()["keys"], nlohmann::json({"next", "take"}));
  EXPECT_FALSE(engine.KeyDown(NavigationKey::Next)) << "down only while its frame runs";
  session->RunFrames(1);
  EXPECT_EQ(LinesOf(*session, "keys").size(), 1U) << "one frame only";
  EXPECT_TRUE(engine.KeyboardInUse()) << "until the next tap";
  ASSERT_TRUE(session->Tap("Canvas/Settings"));
  session->RunFrames(1);
  EXPECT_FALSE(engine.KeyboardInUse());
  EXPECT_EQ(LinesOf(*session, "keyboard").size(), 2U) << "in use, then out of use";
}

using SceneDeathTest = SceneTest;

// GoogleTest runs suites whose name ends in DeathTest ahead of the others, which the second name
// for the fixture brings about. The dying statement runs in a child process, so the session here
// lives on for the next check.
TEST_F(SceneDeathTest, AHandleUsedAfterItsObjectIsGoneStopsTheGameNamingTheObject) {
  HOMEWARD_NEEDS_PROCESSES();  // a death test runs in a process of its own
  ObjectRef title = engine().Find("Title");
  engine().Destroy(title);
  session->RunFrames(1);
  EXPECT_DEATH_IF_SUPPORTED((void)title->Name(), "object 'Canvas/Title' \\(destroyed\\) is used");
  EXPECT_DEATH_IF_SUPPORTED((void)*title, "'Canvas/Title'");
  EXPECT_DEATH_IF_SUPPORTED((void)ObjectRef()->Name(), "never bound");
}

TEST_F(SceneDeathTest, ABehaviourReferenceUsedAfterItsObjectIsGoneStopsTheGameToo) {
  HOMEWARD_NEEDS_PROCESSES();  // a death test runs in a process of its own
  GameObject& controller = *engine().FindPath("Canvas/Controller");
  Behaviour* smoke = controller.FindBehaviour("SmokeScreen");
  // Pairs the owner's handle with a plain pointer to the behaviour. Once the owner is destroyed
  // smoke dangles and must not be followed, so ref has to answer from whether the owner is alive.
  const BehaviourRef<Behaviour> ref(controller.Ref(), smoke);
  ASSERT_EQ(ref.Get(), smoke);
  engine().Destroy(controller.Ref());
  session->RunFrames(1);
  EXPECT_EQ(ref.TryGet(), nullptr);
  EXPECT_FALSE(ref);
  EXPECT_DEATH_IF_SUPPORTED((void)ref->TypeName(), "'Canvas/Controller' \\(destroyed\\)");
}

TEST_F(SceneTest, ACloneIsADeepCopyWithItsOwnHandle) {
  GameObject* original = engine().FindPath("Canvas/CounterTemplate");
  GameObject* parent = engine().FindPath("Canvas/Counters");
  ObjectRef first = engine().Instantiate(*original, *parent);
  ObjectRef second = engine().Instantiate(*original, *parent);
  ASSERT_TRUE(first.Alive());
  EXPECT_FALSE(first == second);
  EXPECT_FALSE(first->ActiveSelf()) << "a clone starts hidden like its template";
  // Text set on one clone must not show in the other: each has a text component of its own.
  first->text()->SetText("7");
  EXPECT_EQ(second->text()->Text(), "");
  EXPECT_EQ(parent->ChildCount(), 2);
  engine().Destroy(first);
  session->RunFrames(1);
  EXPECT_FALSE(first.Alive());
  EXPECT_TRUE(second.Alive());
  EXPECT_EQ(parent->ChildCount(), 1);
}

TEST_F(SceneTest, AReusedSlotDoesNotReviveAnOldHandle) {
  GameObject* original = engine().FindPath("Canvas/CounterTemplate");
  GameObject* parent = engine().FindPath("Canvas/Counters");
  ObjectRef old = engine().Instantiate(*original, *parent);
  engine().Destroy(old);
  session->RunFrames(1);
  // The new clone may take the place the old one freed; a handle that knew only the place would
  // then read as alive again.
  ObjectRef reused = engine().Instantiate(*original, *parent);
  EXPECT_TRUE(reused.Alive());
  EXPECT_FALSE(old.Alive());
}

TEST_F(SceneTest, LoadingAScreenDestroysItsSequencesAndObjects) {
  ASSERT_TRUE(session->Tap("Canvas/Press"));
  session->RunFrames(1);
  EXPECT_EQ(engine().Sequences().Waiting(), 1U);
  ObjectRef title = engine().Find("Title");
  // Screen 0 is the one already showing. Loading it again still builds its objects anew, so the
  // old title handle dies and Find gives another object.
  engine().LoadScreen(0);
  session->RunFrames(1);
  EXPECT_EQ(engine().Sequences().Waiting(), 0U);
  EXPECT_FALSE(title.Alive());
  EXPECT_TRUE(engine().Find("Title").Alive()) << "the new screen has its own title";
}

TEST_F(SceneTest, FindLooksThroughTheSurvivorsToo) {
  GameObject* sound = engine().FindPath("Sound");
  ASSERT_NE(sound, nullptr);
  engine().DontDestroyOnLoad(*sound);
  engine().LoadScreen(0);
  session->RunFrames(1);
  EXPECT_TRUE(sound->Ref().Alive());
  EXPECT_EQ(engine().Find("Sound").Get(), sound) << "the survivor is found before the copy";
  // Find stops giving an object as soon as a parent of it is marked for destruction, without
  // waiting for the frame that removes it.
  engine().Destroy(engine().FindPath("Canvas")->Ref());
  EXPECT_FALSE(engine().Find("Title").Alive()) << "an object about to go is not found";
}

TEST_F(SceneTest, ATapOnAnUntappableOrHiddenButtonIsIgnored) {
  // Tap answers true even for a button that will not react. The refusal shows only as a tapIgnored
  // line, and the press count stays at 0.
  ASSERT_TRUE(session->Tap("Canvas/Locked"));
  engine().FindPath("Canvas/Press")->SetActive(false);
  ASSERT_TRUE(session->Tap("Canvas/Press"));
  session->RunFrames(1);
  EXPECT_EQ(LinesOf(*session, "tapIgnored").size(), 2U);
  EXPECT_EQ(engine().Prefs().GetInt("smokePresses"), 0);
}

TEST_F(SceneTest, ShowingAShownObjectRecordsNothing) {
  GameObject* title = engine().FindPath("Canvas/Title");
  title->SetActive(true);
  title->SetActive(false);
  title->SetActive(false);
  EXPECT_EQ(LinesOf(*session, "show").size(), 0U);
  EXPECT_EQ(LinesOf(*session, "hide").size(), 1U);
}

// The token's hop lifts it for 0.3 s and its pulse swells it while a boolean holds; hidden in
// the middle of either, neither may stand where it was left when the object is shown again.
TEST_F(SceneTest, AnObjectShownAgainStartsItsAnimationsAfresh) {
  GameObject& token = *engine().Find("Token").Get();
  Animator& animator = *token.animator();
  animator.SetTrigger("step");
  session->RunSeconds(0.15);
  ASSERT_GT(animator.Offset().y, 5.0F) << "in the middle of the hop";
  token.SetActive(false);
  session->RunSeconds(1.0);
  token.SetActive(true);
  // Read before another frame has run, so showing the object must itself have reset the animation.
  EXPECT_EQ(animator.Offset().y, 0.0F) << "the hop that was cut off does not come back";
  EXPECT_EQ(animator.Scale(), 1.0F);
  // Longer than the whole hop, so a trigger that had merely been held back would show by now.
  session->RunSeconds(0.5);
  EXPECT_EQ(animator.Offset().y, 0.0F);

  animator.SetBool("isBlinking", true);
  session->RunSeconds(0.4);
  ASSERT_GT(animator.Scale(), 1.1F) << "swollen in the middle of the pulse";
  // The token's own SetActive is not called here: only its parent is hidden and shown, with no
  // frame between. The restart has to reach the children of the object that is shown again.
  token.Parent()->SetActive(false);
  token.Parent()->SetActive(true);
  EXPECT_TRUE(animator.GetBool("isBlinking")) << "the parameters keep their values";
  EXPECT_EQ(animator.Scale(), 1.0F) << "the pulse starts over, also under a parent shown again";
}

TEST(Random, QueuedValuesAnswerTheirRangeFirstThenTheSeededGenerator) {
  Random random(7);
  Random same(7);
  random.Queue(1, 7, 6);
  random.Queue(1, 7, 6);
  random.Queue(7, 11, 10);
  // same has nothing queued and serves as the reference: its equal draw shows that queuing neither
  // uses up generator numbers nor answers a range it was not meant for.
  EXPECT_EQ(random.Range(0, 2), same.Range(0, 2)) << "other ranges are not disturbed";
  EXPECT_EQ(random.Range(1, 7), 6);
  EXPECT_EQ(random.Range(7, 11), 10);
  EXPECT_EQ(random.Range(1, 7), 6);
  for (int i = 0; i < 200; ++i) {
    int value = random.Range(1, 7);
    EXPECT_GE(value, 1);
    EXPECT_LT(value, 7);
  }
}

}  // namespace
}  // namespace homeward
