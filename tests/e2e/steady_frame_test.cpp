// The real game in a real window (under a virtual display), counted for heap allocations frame by
// frame: on the main menu as it slides in, and on the match screen with four computer seats
// playing, a frame that runs no game code (no sequence starts or resumes) must not allocate,
// however much moves in it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "app/behaviour_types.h"
#include "persistence/saved_match_record.h"
#include "platform/game_object.h"
#include "platform/sdl/sdl_game.h"
#include "platform/sqlite_preference_store.h"
#include "token_records.h"

namespace homeward {
namespace {

namespace fs = std::filesystem;

// A home folder of its own, where the game finds a roster of four computer seats and their match
// to continue.
class ComputerRosterHome {
 public:
  ComputerRosterHome()
      : home_(fs::temp_directory_path() / ("homeward-steady-" + std::to_string(::getpid()))) {
    fs::remove_all(home_);
    const fs::path folder = home_ / ".local" / "share" / "Homeward" / "Homeward";
    std::unique_ptr<SqlitePreferenceStore> prefs = SqlitePreferenceStore::Open(
        folder / "prefs.sqlite3", [](std::string_view line) { ADD_FAILURE() << line; });
    for (const char* key : {"P1_Type", "P2_Type", "P3_Type", "P4_Type"}) prefs->SetInt(key, 1);
    // A match under way, three tokens of each seat out on the track: every throw moves one.
    SavedMatch match;
    for (int seat = 0; seat < 4; ++seat) {
      for (int token = 0; token < 3; ++token) {
        const int steps = 1 + 4 * token;
        match.tokens[seat][token] =
            testing::TokenRecord(2 + 13 * seat + steps, steps, -1, true, false, false, false);
      }
      match.tokens[seat][3] = testing::TokenRecord(-1, 0, -1, false, false, false, false);
    }
    WriteSavedMatch(*prefs, match);
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  ComputerRosterHome(const ComputerRosterHome&) = delete;
  ComputerRosterHome& operator=(const ComputerRosterHome&) = delete;
  ~ComputerRosterHome() {
    std::error_code ec;
    fs::remove_all(home_, ec);
  }

 private:
  fs::path home_;
};

// A number that changes whenever anything on the screen moves, fades or pulses.
float SceneSignature(const GameObject& object) {
  float sum = object.Position().x + 3.0F * object.Position().y;
  if (const Animator* animator = object.animator()) {
    sum += animator->Offset().x + 5.0F * animator->Offset().y + 7.0F * animator->Scale() +
           11.0F * animator->Alpha();
  }
  for (const auto& child : object.Children()) sum += SceneSignature(*child);
  return sum;
}

float SceneSignature(const Engine& engine) {
  float sum = 0.0F;
  for (const auto& root : engine.ScreenRoots()) sum += SceneSignature(*root);
  return sum;
}

struct ScreenCase {
  const char* name;
  int screen;
  double warmUpSeconds;  // the first textures are made, the computer seats start
  double measuredSeconds;
  int movingFrames;  // at least this many steady frames must move something
};

TEST(SteadyFrames, AFrameThatRunsNoGameCodeAllocatesNothing) {
  const ScreenCase cases[] = {
      {"main menu sliding in", 0, 0.05, 0.4, 5},
      {"match with tokens walking and pulsing", 2, 1.5, 6.0, 20},
  };
  ComputerRosterHome home;
  GameOptions options;
  options.assets = HOMEWARD_ASSETS;
  options.registerBehaviours = RegisterGameBehaviours;
  SdlGame game(options);
  Engine& engine = game.engine();
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine.LoadScreen(c.screen);
    ASSERT_TRUE(game.Step());
    ASSERT_EQ(engine.CurrentScreen(), c.screen);
    const double start = engine.Clock().Time();
    while (engine.Clock().Time() < start + c.warmUpSeconds) ASSERT_TRUE(game.Step());

    int steady = 0;
    int moving = 0;
    std::vector<std::string> allocating;
    while (engine.Clock().Time() < start + c.warmUpSeconds + c.measuredSeconds) {
      const std::uint64_t runs = engine.Sequences().Runs();
      const float before = SceneSignature(engine);
      const std::uint64_t allocations = heap::Allocations();
      ASSERT_TRUE(game.Step());
      const std::uint64_t made = heap::Allocations() - allocations;
      if (engine.Sequences().Runs() != runs) continue;
      ++steady;
      if (SceneSignature(engine) != before) ++moving;
      if (made > 0) {
        allocating.push_back("frame " + std::to_string(engine.Clock().FrameCount()) + ": " +
                             std::to_string(made));
      }
    }
    EXPECT_GT(moving, c.movingFrames);
    EXPECT_TRUE(allocating.empty()) << allocating.size() << " of " << steady
                                    << " steady frames allocated, first " << allocating.front();
  }
}

}  // namespace
}  // namespace homeward
