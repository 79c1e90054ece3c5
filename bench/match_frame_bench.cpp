// Heap allocations per frame of the real game on the match screen with four computer seats
// playing, their tokens walking and pulsing: the game in a window (run it under a virtual
// display), stepped frame by frame as the desktop loop steps it, with every frame drawn that
// changed. Prints one JSON object: frames, steady frames (no game code ran in them) and the
// allocations of each kind per frame.
//
// usage: match_frame_bench ASSETS [SECONDS]   (SECONDS of game time, default 20)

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
  homeward::testing::ComputerMatchHome home;
  homeward::GameOptions options;
  options.assets = argv[1];
  options.registerBehaviours = homeward::RegisterGameBehaviours;
  homeward::SdlGame game(options);
  if (!homeward::testing::WarmUp(game, 2, 1.5)) return 1;
  const homeward::testing::FrameCensus census = homeward::testing::CountFrames(game, seconds);
  const auto perFrame = [](std::uint64_t allocations, int frames) {
    return frames > 0 ? static_cast<double>(allocations) / frames : 0.0;
  };
  std::printf(
      "{\"frames\": %d, \"steadyFrames\": %d, \"movingSteadyFrames\": %d, "
      "\"allocationsPerFrame\": %.3f, \"allocationsPerSteadyFrame\": %.3f}\n",
      census.frames, census.steady, census.moving, perFrame(census.allocations, census.frames),
      perFrame(census.steadyAllocations, census.steady));
  return 0;
}
