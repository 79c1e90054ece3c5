#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless_session.h"
#include "platform/headless/script_runner.h"
#include "screens/game_behaviours.h"

namespace homeward {
namespace {

// A script of one prefs line with `keys` keys, as a test sets up a store.
std::string PrefsLine(long long keys) {
  std::string line = "{\"prefs\": {";
  for (long long k = 0; k < keys; ++k) {
    line += (k > 0 ? ", \"key" : "\"key") + std::to_string(k) + "\": " + std::to_string(k);
  }
  return line + "}}\n";
}

// Reading the line: as many keys per second at every size, since reading grows with the line.
void BM_ReadPrefsLine(benchmark::State& state) {
  const std::string script = PrefsLine(state.range(0));
  for (auto _ : state) {
    std::istringstream in(script);
    std::vector<ScriptLine> lines = ParseScript(in);
    benchmark::DoNotOptimize(lines);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadPrefsLine)->RangeMultiplier(8)->Range(1 << 10, 1 << 16);

// Reading and writing the line into the store of a session, the first screen's load included.
void BM_RunPrefsLine(benchmark::State& state) {
  const std::string script = PrefsLine(state.range(0));
  for (auto _ : state) {
    HeadlessOptions options;
    options.assets = HOMEWARD_ASSETS;
    options.registerBehaviours = RegisterGameBehaviours;
    HeadlessSession session(options);
    std::istringstream in(script);
    RunScript(session, ParseScript(in));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RunPrefsLine)->RangeMultiplier(8)->Range(1 << 10, 1 << 16);

}  // namespace
}  // namespace homeward
