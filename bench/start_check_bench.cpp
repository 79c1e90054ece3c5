#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "localization/localization_manager.h"
#include "platform/content_check.h"
#include "platform/headless/headless_session.h"
#include "platform/ogg_pages.h"
#include "screens/game_behaviours.h"
#include "screens/shown_text_ids.h"

namespace homeward {
namespace {

// The whole check the game runs on its content before its window opens: every screen's layout
// built and dropped, every clip's pages, every text ID in every language.
void BM_StartCheck(benchmark::State& state) {
  HeadlessOptions options;
  options.assets = HOMEWARD_ASSETS;
  options.registerBehaviours = RegisterGameBehaviours;
  HeadlessSession session(options);
  for (auto _ : state) {
    if (CheckContent(session.engine())) state.SkipWithError("the shipped content fails");
  }
}
BENCHMARK(BM_StartCheck)->Unit(benchmark::kMillisecond);

// Its share for the clips: walking the pages of every shipped clip, read into memory first (the
// page's own copies in a folder beside them are not the desktop's).
void BM_StartCheckClips(benchmark::State& state) {
  std::vector<std::string> clips;
  size_t bytes = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(HOMEWARD_ASSETS) / "audio")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    clips.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    bytes += clips.back().size();
  }
  for (auto _ : state) {
    for (const std::string& clip : clips) benchmark::DoNotOptimize(OggProblem(clip));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StartCheckClips)->Unit(benchmark::kMillisecond);

// Its share for the texts: the IDs the code shows, in every language, the resource parsed once.
void BM_StartCheckTexts(benchmark::State& state) {
  const Resources resources{HOMEWARD_ASSETS};
  const std::vector<std::string> shown = TextIdsShownByCode();
  const std::set<std::string, std::less<>> ids(shown.begin(), shown.end());
  for (auto _ : state) benchmark::DoNotOptimize(LocalizationManager::CheckTextIds(resources, ids));
}
BENCHMARK(BM_StartCheckTexts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace homeward
