// Heap allocations per frame of the real game on the match screen with four computer seats
// playing, their tokens walking and pulsing: the game in a window (run it under a virtual
// display), stepped frame by frame as the desktop loop steps it, with every frame drawn that
// changed. Prints one JSON object: frames, steady frames (no game code ran in them), the game's
// operator new calls per frame, and, when bench/alloc_census.cpp is preloaded, every
// malloc-family call per frame, of the game's own code, of SDL's libraries and of the others.
//
// usage: [LD_PRELOAD=liballoc_census.so] match_frame_bench ASSETS [SECONDS]
//   (SECONDS of game time, default 20)

#include <dlfcn.h>

#include <charconv>
#include <cstdio>
#include <string_view>

#include "frame_census.h"
#include "screens/game_behaviours.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: match_frame_bench ASSETS [SECONDS]\n");
    return 2;
  }
  double seconds = 20.0;
  if (argc > 2) {
    const std::string_view text = argv[2];
    std::from_chars(text.data(), text.data() + text.size(), seconds);
  }
  using Census = void (*)(std::uint64_t*);
  const auto census = reinterpret_cast<Census>(dlsym(RTLD_DEFAULT, "homeward_alloc_census"));
  homeward::testing::CallCounter counter;
  if (census != nullptr) {
    counter = [census] {
      std::array<std::uint64_t, 3> calls{};
      census(calls.data());
      return calls;
    };
  }
  homeward::testing::ComputerMatchHome home;
  homeward::GameOptions options;
  options.assets = argv[1];
  options.registerBehaviours = homeward::RegisterGameBehaviours;
  homeward::SdlGame game(options);
  if (!homeward::testing::WarmUp(game, 2, 1.5)) return 1;
  const homeward::testing::FrameCensus frames =
      homeward::testing::CountFrames(game, seconds, counter);
  const auto perFrame = [](std::uint64_t allocations, int count) {
    return count > 0 ? static_cast<double>(allocations) / count : 0.0;
  };
  std::printf(
      "{\"frames\": %d, \"steadyFrames\": %d, \"movingSteadyFrames\": %d, "
      "\"allocationsPerFrame\": %.3f, \"allocationsPerSteadyFrame\": %.3f",
      frames.frames, frames.steady, frames.moving, perFrame(frames.allocations, frames.frames),
      perFrame(frames.steadyAllocations, frames.steady));
  if (census != nullptr) {
    const char* parts[] = {"own", "sdl", "others"};
    for (size_t i = 0; i < 3; ++i) {
      std::printf(", \"%sCallsPerFrame\": %.3f, \"%sCallsPerSteadyFrame\": %.3f", parts[i],
                  perFrame(frames.calls[i], frames.frames), parts[i],
                  perFrame(frames.steadyCalls[i], frames.steady));
    }
  }
  std::printf("}\n");
  return 0;
}
