#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "persistence/saved_match_record.h"
#include "platform/game_object.h"
#include "platform/sdl/sdl_game.h"
#include "platform/store/sqlite_preference_store.h"
#include "token_records.h"

namespace homeward::testing {

// A home folder of its own for the real game, where it finds a roster of four computer seats and
// their match under way, three tokens of each seat out on the track, so that every throw moves
// one. It points HOME there for its lifetime, silences the audio device and has SDL draw in
// software: an OpenGL driver that compiles its shaders as it first meets them allocates through
// the same operator new, and its heap is not the game's. Shared by the steady-frame test and the
// frame benchmark.
class ComputerMatchHome {
 public:
  ComputerMatchHome()
      : home_(std::filesystem::temp_directory_path() /
              ("homeward-computer-match-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(home_);
    const std::filesystem::path folder = home_ / ".local" / "share" / "Homeward" / "Homeward";
    std::unique_ptr<SqlitePreferenceStore> prefs =
        SqlitePreferenceStore::Open(folder / "prefs.sqlite3", [](std::string_view line) {
          std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        });
    for (const char* key : {"P1_Type", "P2_Type", "P3_Type", "P4_Type"}) prefs->SetInt(key, 1);
    SavedMatch match;
    for (int seat = 0; seat < 4; ++seat) {
      for (int token = 0; token < 3; ++token) {
        const int steps = 1 + 4 * token;
        match.position.Put(
            seat, token,
            TokenRecord(2 + 13 * seat + steps, steps, -1, true, steps > 5, false, false));
      }
    }
    WriteSavedMatch(*prefs, match);
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  }
  ComputerMatchHome(const ComputerMatchHome&) = delete;
  ComputerMatchHome& operator=(const ComputerMatchHome&) = delete;
  ~ComputerMatchHome() {
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

 private:
  std::filesystem::path home_;
};

// A number that changes whenever anything on the screen moves, fades or pulses.
inline float SceneSignature(const GameObject& object) {
  float sum = object.Position().x + 3.0F * object.Position().y;
  if (const Animator* animator = object.animator()) {
    sum += animator->Offset().x + 5.0F * animator->Offset().y + 7.0F * animator->Scale() +
           11.0F * animator->Alpha();
  }
  for (const auto& child : object.Children()) sum += SceneSignature(*child);
  return sum;
}

inline float SceneSignature(const Engine& engine) {
  float sum = 0.0F;
  for (const auto& root : engine.ScreenRoots()) sum += SceneSignature(*root);
  return sum;
}

// Every allocating call so far, of the game's own code, of SDL's libraries and of the others,
// where something counts them all (bench/alloc_census.cpp).
using CallCounter = std::function<std::array<std::uint64_t, 3>()>;

// The frames of a stretch of the real game, as the heap saw them. A steady frame runs no game
// code: no sequence starts or resumes in it.
struct FrameCensus {
  int frames = 0;
  int steady = 0;
  int moving = 0;  // steady frames in which something moved, faded or pulsed
  std::uint64_t allocations = 0;
  std::uint64_t steadyAllocations = 0;
  std::vector<std::string> allocatingSteady;  // "frame N: M" for each steady frame that allocated
  // With a call counter: every allocating call, in all frames and in steady ones.
  std::array<std::uint64_t, 3> calls{};
  std::array<std::uint64_t, 3> steadyCalls{};
};

// Steps the game as the desktop loop does until its clock has run `seconds` more of game time.
inline FrameCensus CountFrames(SdlGame& game, double seconds, const CallCounter& counter = {}) {
  Engine& engine = game.engine();
  FrameCensus census;
  const double end = engine.Clock().Time() + seconds;
  while (engine.Clock().Time() < end) {
    const std::uint64_t runs = engine.Sequences().Runs();
    const float before = SceneSignature(engine);
    const std::uint64_t allocations = heap::Allocations();
    const std::array<std::uint64_t, 3> callsBefore =
        counter ? counter() : std::array<std::uint64_t, 3>{};
    if (!game.Step()) break;
    const std::uint64_t made = heap::Allocations() - allocations;
    std::array<std::uint64_t, 3> called{};
    if (counter) {
      const std::array<std::uint64_t, 3> callsAfter = counter();
      for (size_t i = 0; i < called.size(); ++i) called[i] = callsAfter[i] - callsBefore[i];
    }
    game.WaitForNextFrame();
    ++census.frames;
    census.allocations += made;
    for (size_t i = 0; i < called.size(); ++i) census.calls[i] += called[i];
    if (engine.Sequences().Runs() != runs) continue;
    ++census.steady;
    census.steadyAllocations += made;
    for (size_t i = 0; i < called.size(); ++i) census.steadyCalls[i] += called[i];
    if (SceneSignature(engine) != before) ++census.moving;
    if (made > 0) {
      census.allocatingSteady.push_back("frame " + std::to_string(engine.Clock().FrameCount()) +
                                        ": " + std::to_string(made));
    }
  }
  return census;
}

// Loads a screen and steps past `warmUpSeconds` of game time on it, in which the first textures
// are made and the computer seats start playing; false when the game stopped.
inline bool WarmUp(SdlGame& game, int screen, double warmUpSeconds) {
  Engine& engine = game.engine();
  engine.LoadScreen(screen);
  if (!game.Step() || engine.CurrentScreen() != screen) return false;
  const double end = engine.Clock().Time() + warmUpSeconds;
  while (engine.Clock().Time() < end) {
    game.WaitForNextFrame();
    if (!game.Step()) return false;
  }
  return true;
}

}  // namespace homeward::testing
