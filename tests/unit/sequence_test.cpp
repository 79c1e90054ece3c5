/*
 * Checks when the scheduler resumes coroutines and when it frees them, on a clock the tests move
 * by hand. Clocked joins scheduler, clock and a text log; Steps writes a line at its start and
 * after each wait, so the log shows both order and time. Waits count from the deadline before them
 * rather than from the frame that noticed it, and several expected times rest on that. The last
 * test covers the clock alone.
 */
#include "platform/sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/game_clock.h"

namespace homeward {
namespace {

// Drives a scheduler the way the engine does: one call per frame at a fixed frame time.
struct Clocked {
  Scheduler scheduler;
  GameClock clock;
  std::vector<std::string> log;

  void Start(Sequence sequence) { scheduler.Start(std::move(sequence), nullptr, clock.Time()); }
  void Frame(double seconds = 1.0 / 60.0) {
    // The order matters: the clock moves first, the scheduler then learns the frame number, and
    // due sequences are resumed against the new time.
    clock.BeginFrame(seconds);
    scheduler.BeginFrame(clock.FrameCount());
    scheduler.ResumeDue(clock.Time());
  }
  void RunFor(double seconds, double frame = 1.0 / 60.0) {
    // The small tolerance below keeps a rounding error in the summed frame times from adding one
    // more frame.
    double end = clock.Time() + seconds;
    while (clock.Time() + 1e-9 < end) Frame(frame);
  }
};

// Counts live coroutine frames, so that a sequence destroyed unfinished shows.
struct Lifetime {
  explicit Lifetime(int& live) : live_(live) { ++live_; }
  // A copy would lower the count without having raised it.
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  ~Lifetime() { --live_; }
  int& live_;
};

// Name and waits are taken by value, so they live in the coroutine frame after the caller's
// temporaries are gone. The reference c must outlive the sequence.
Sequence Steps(Clocked& c, std::string name, std::vector<double> waits) {
  c.log.push_back(name + " begins");
  for (double wait : waits) {
    co_await Wait(wait);
    // Seconds become whole milliseconds, rounded by adding one half: 0.1 is logged as 100.
    c.log.push_back(name + " at " + std::to_string(static_cast<int>(c.clock.Time() * 1000 + 0.5)));
  }
}

Sequence Counted(int& live, double wait) {
  // A local of the coroutine: it is counted once the body starts running and discounted when the
  // body ends or the frame is destroyed.
  Lifetime alive(live);
  co_await Wait(wait);
}

TEST(Sequence, RunsToItsFirstWaitInsideTheStartingCall) {
  Clocked c;
  c.Start(Steps(c, "a", {0.5}));
  EXPECT_EQ(c.log, std::vector<std::string>{"a begins"});
  EXPECT_EQ(c.scheduler.Waiting(), 1U);
}

TEST(Sequence, ResumesOnTheFirstFrameAtOrPastTheDeadline) {
  Clocked c;
  c.Start(Steps(c, "a", {0.1}));
  // Nine frames end at 0.09, short of the deadline; the tenth reaches it.
  c.RunFor(0.09, 0.01);
  EXPECT_EQ(c.log.size(), 1U);
  c.Frame(0.01);
  ASSERT_EQ(c.log.size(), 2U);
  EXPECT_EQ(c.log[1], "a at 100");
}

TEST(Sequence, DueSequencesResumeInDeadlineOrderThenStartOrder) {
  Clocked c;
  c.Start(Steps(c, "late", {0.3}));
  c.Start(Steps(c, "first", {0.2}));
  c.Start(Steps(c, "second", {0.2}));
  // One long frame passes all three deadlines. They resume by deadline, 0.2 before 0.3, and the
  // log shows 500 for all because the clock already stands there.
  c.Frame(0.5);
  EXPECT_EQ(c.log, (std::vector<std::string>{"late begins", "first begins", "second begins",
                                             "first at 500", "second at 500", "late at 500"}));
}

TEST(Sequence, ChainedWaitsDoNotDriftWithTheFrameTime) {
  // A token's walk: 0.3 s before each field and 0.02 s after, six times. The sixth field must
  // change within one frame of 6 x 0.32 - 0.02 s, however coarse the frames.
  for (double frame : {1.0 / 60.0, 1.0 / 20.0, 0.07}) {
    Clocked c;
    std::vector<double> waits;
    for (int k = 0; k < 6; ++k) waits.insert(waits.end(), {0.3, 0.02});
    c.Start(Steps(c, "walk", waits));
    c.RunFor(3.0, frame);
    // One line for the start and one for each of the twelve waits.
    ASSERT_EQ(c.log.size(), 13U);
    // Entry 11 follows the sixth 0.3 s wait, at 6 x 0.3 + 5 x 0.02 = 1.9 s. The eight characters
    // of "walk at " are cut off before the number is read.
    double sixth = std::stod(c.log[11].substr(8)) / 1000.0;
    EXPECT_GE(sixth, 1.9 - 1e-6) << "frame " << frame;
    EXPECT_LT(sixth, 1.9 + frame + 1e-6) << "frame " << frame;
  }
}

TEST(Sequence, AZeroWaitNeverResumesInTheFrameThatStartedIt) {
  Clocked c;
  c.Frame();
  c.Start(Steps(c, "now", {0.0, 0.0}));
  // A second pass within the same frame must not resume the sequence, although its deadline has
  // been reached. Each of the two zero waits therefore costs a frame.
  c.scheduler.ResumeDue(c.clock.Time());
  EXPECT_EQ(c.log.size(), 1U);
  c.Frame();
  EXPECT_EQ(c.log.size(), 2U);
  c.Frame();
  EXPECT_EQ(c.log.size(), 3U);
}

Sequence Parent(Clocked& c) {
  co_await Wait(0.25);
  // Started mid-frame by a sequence whose deadline was 0.25: the child counts from there.
  c.Start(Steps(c, "child", {0.5}));
  c.log.push_back("parent ends");
}

TEST(Sequence, ASequenceStartedFromASequenceRunsAtOnceAndCountsFromItsParentsTime) {
  Clocked c;
  c.Start(Parent(c));
  // The parent was due at 0.25 and resumes at 0.3. Its child is due at 0.25 + 0.5 = 0.75, not 0.8,
  // so it still waits at 0.74 and runs at 0.75.
  c.Frame(0.3);
  EXPECT_EQ(c.log, (std::vector<std::string>{"child begins", "parent ends"}));
  c.Frame(0.44);
  EXPECT_EQ(c.log.size(), 2U);
  c.Frame(0.01);
  ASSERT_EQ(c.log.size(), 3U);
  EXPECT_EQ(c.log[2], "child at 750");
}

TEST(Sequence, TimeScaleZeroFreezesWaitsAndFixedSteps) {
  Clocked c;
  c.Start(Steps(c, "a", {0.1}));
  c.clock.SetTimeScale(0.0F);
  int fixedSteps = 0;
  for (int i = 0; i < 120; ++i) {
    c.Frame();
    while (c.clock.TakeFixedStep()) ++fixedSteps;
  }
  EXPECT_EQ(c.log.size(), 1U);
  EXPECT_EQ(fixedSteps, 0);
  c.clock.SetTimeScale(1.0F);
  // Nothing elapsed during the 120 frozen frames, so the whole 0.1 s is still to be waited.
  c.RunFor(0.1);
  EXPECT_EQ(c.log.size(), 2U);
}

TEST(Sequence, CancellingDestroysUnfinishedFramesAndFinishedOnesAreFreed) {
  Clocked c;
  int live = 0;
  c.Start(Counted(live, 0.1));
  c.Start(Counted(live, 5.0));
  EXPECT_EQ(live, 2);
  // The first sequence ends at 0.1 and its frame is freed without a cancel; the other has 4.8 s
  // left.
  c.RunFor(0.2);
  EXPECT_EQ(live, 1);
  c.scheduler.CancelAll();
  EXPECT_EQ(live, 0);
  EXPECT_EQ(c.scheduler.Waiting(), 0U);
}

TEST(Sequence, ASequenceNeverStartedIsDestroyedWithItsObject) {
  int live = 0;
  {
    Sequence unstarted = Counted(live, 1.0);
    EXPECT_EQ(live, 0) << "a sequence does not run before it is started";
  }
  // The body never ran, so no Lifetime was built; destroying the frame must not take the count
  // below zero.
  EXPECT_EQ(live, 0);
}

TEST(GameClock, FixedStepsFollowScaledTime) {
  GameClock clock;
  int steps = 0;
  for (int i = 0; i < 60; ++i) {
    clock.BeginFrame(1.0 / 60.0);
    while (clock.TakeFixedStep()) ++steps;
  }
  // Sixty frames make one second, and 50 steps in it mean 0.02 s per step. At half speed the next
  // sixty frames give 25 more.
  EXPECT_EQ(steps, 50);
  clock.SetTimeScale(0.5F);
  for (int i = 0; i < 60; ++i) {
    clock.BeginFrame(1.0 / 60.0);
    while (clock.TakeFixedStep()) ++steps;
  }
  EXPECT_EQ(steps, 75);
}

}  // namespace
}  // namespace homeward
