/*
 * Times an SQLite preference store on a saved match's ten keys. One benchmark rewrites them as a
 * group per iteration; the other fills them before its loop, so only reads are timed. Each works
 * on its own BenchStore, whose store must be checked for null first.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "platform/store/sqlite_preference_store.h"

namespace homeward {
namespace {

namespace fs = std::filesystem;

// The keys of a saved match, which the game writes as one group after every move.
constexpr const char* kMatchKeys[] = {
    "currentPlayer", "diceSave",       "isOnBoard",        "didPass6",  "isHome",
    "isInFinish",    "finishedTokens", "currentStepIndex", "stepCount", "homeIndex"};

// A store file in a folder of its own, removed afterwards.
class BenchStore {
 public:
  explicit BenchStore(const char* name)
      : folder_(fs::temp_directory_path() /
                ("homeward-prefs-bench-" + std::to_string(getpid()) + "-" + name)),
        store_(SqlitePreferenceStore::Open(folder_ / "prefs.db", {})) {}
  BenchStore(const BenchStore&) = delete;
  BenchStore& operator=(const BenchStore&) = delete;
  ~BenchStore() {
    // Members outlive the destructor body, so without this reset the store would still exist while
    // its folder is deleted.
    store_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  [[nodiscard]] SqlitePreferenceStore* store() const { return store_.get(); }

 private:
  // Must stay declared before store_, whose initialiser builds its path from this one.
  fs::path folder_;
  std::unique_ptr<SqlitePreferenceStore> store_;
};

void BM_CommitTenKeyGroup(benchmark::State& state) {
  BenchStore bench("commit");
  if (bench.store() == nullptr) {
    state.SkipWithError("the store could not be opened");
    return;
  }
  int move = 0;
  for (auto _ : state) {
    PreferenceWriteGroup group(*bench.store());
    bench.store()->SetInt(kMatchKeys[0], move % 4);
    for (std::size_t i = 1; i < std::size(kMatchKeys); ++i) {
      // The offset changes every value each iteration: key 1 gets "1", then "2", so no write
      // repeats the stored text.
      bench.store()->SetString(kMatchKeys[i], std::to_string(move + i));
    }
    ++move;
  }
}
BENCHMARK(BM_CommitTenKeyGroup);

void BM_ReadTenKeys(benchmark::State& state) {
  BenchStore bench("read");
  if (bench.store() == nullptr) {
    state.SkipWithError("the store could not be opened");
    return;
  }
  bench.store()->SetInt(kMatchKeys[0], 2);
  for (std::size_t i = 1; i < std::size(kMatchKeys); ++i)
    bench.store()->SetString(kMatchKeys[i], "0110");
  for (auto _ : state) {
    // Keeps the compiler from discarding a read whose result is otherwise unused.
    benchmark::DoNotOptimize(bench.store()->GetInt(kMatchKeys[0]));
    for (std::size_t i = 1; i < std::size(kMatchKeys); ++i) {
      benchmark::DoNotOptimize(bench.store()->GetString(kMatchKeys[i]));
    }
  }
}
BENCHMARK(BM_ReadTenKeys);

}  // namespace
}  // namespace homeward
