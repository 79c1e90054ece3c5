/*
 * Measures the time and the heap allocations of one engine frame on the headless session, over a
 * generated screen of 100 animated objects. The benchmark writes a content folder, loads screen 0
 * from it, starts the blinking and runs ten frames before it counts, so that loading and the first
 * frames stay out of the result.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "alloc/alloc_counter.h"
#include "platform/headless/headless_session.h"
#include "screens/game_behaviours.h"

namespace homeward {
namespace {

// A content folder with the shipped sprites and animations and one screen of 100 animated
// objects, so that a frame does what a busy board does without any sequence starting.
std::filesystem::path MakeBusyContent() {
  auto root = std::filesystem::temp_directory_path() / "homeward-frame-bench";
  // The folder has the same name in each run, and creating a symlink that already exists throws.
  // This removes the links themselves, not the asset folders they point to.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "layouts");
  for (const char* folder : {"sprites", "audio", "animations", "localized_texts"}) {
    std::filesystem::create_directory_symlink(std::filesystem::path(HOMEWARD_ASSETS) / folder,
                                              root / folder);
  }
  std::ofstream(root / "layouts" / "screens.xml")
      << "<screens><screen index='0' layout='busy.xml'/></screens>";
  std::ofstream layout(root / "layouts" / "busy.xml");
  layout << "<layout><object name='Canvas' w='720' h='1280'>";
  for (int i = 0; i < 100; ++i) {
    // Ten objects to a row, 40 units apart: T37 lands at x 280, y 120.
    layout << "<object name='T" << i << "' x='" << (i % 10) * 40 << "' y='" << (i / 10) * 40
           << "' w='40' h='40'><image sprite='board'/><button/><animator controller='token'/>"
              "</object>";
  }
  layout << "</object></layout>";
  return root;
}

void BM_FrameOfAHundredAnimatedObjects(benchmark::State& state) {
  HeadlessOptions options;
  options.assets = MakeBusyContent();
  options.registerBehaviours = RegisterGameBehaviours;
  HeadlessSession session(options);
  session.LoadScreen(0);
  for (int i = 0; i < 100; ++i) {
    session.engine()
        .FindPath("Canvas/T" + std::to_string(i))
        ->animator()
        ->SetBool("isBlinking", true);
  }
  session.RunFrames(10);
  // Read after the warm-up; kAvgIterations later divides the difference by the number of frames.
  std::uint64_t before = heap::Allocations();
  for (auto _ : state) session.engine().Frame(1.0 / 60.0);
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(heap::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameOfAHundredAnimatedObjects);

}  // namespace
}  // namespace homeward
