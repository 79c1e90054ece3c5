#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "persistence/saved_match_record.h"
#include "platform/headless/headless_session.h"
#include "platform/store/sqlite_preference_store.h"
#include "screens/game_behaviours.h"

namespace homeward {
namespace {

std::filesystem::path FreshStoreFile(const char* name) {
  auto file = std::filesystem::temp_directory_path() /
              (std::string("homeward-bench-") + name + "-" + std::to_string(::getpid()));
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  return file;
}

// A match in full swing: tokens on the track, in the column and finished.
SavedMatch BusyMatch() {
  SavedMatch match;
  match.currentPlayer = 2;
  match.diceSave = 3516;
  for (int s = 0; s < 4; ++s) {
    for (int t = 0; t < 4; ++t) {
      const bool finished = t == 3 && (s == 0 || s == 2);
      if (t == 0 || t == 1) {
        match.position.Put(s, t, rules::TokenState::OnTrack(13 * s + 5 + t * 7, 12 + t * 7, true));
      } else if (t == 2 || finished) {
        match.position.Put(s, t, rules::TokenState::InColumn(finished ? 5 : 2, 50, finished));
      }
    }
  }
  return match;
}

// What one hand-over costs the store: the ten keys as one transaction in the SQLite file.
void BM_SaveThroughSqlite(benchmark::State& state) {
  auto store = SqlitePreferenceStore::Open(FreshStoreFile("save"), [](std::string_view) {});
  SavedMatch match = BusyMatch();
  for (auto _ : state) WriteSavedMatch(*store, match);
}
BENCHMARK(BM_SaveThroughSqlite)->Unit(benchmark::kMicrosecond);

// Opening the match screen on a saved match: the record's check, its loaders, the board and
// the first frame, all through the SQLite store.
void BM_ResumeThroughSqlite(benchmark::State& state) {
  auto file = FreshStoreFile("resume");
  {
    auto store = SqlitePreferenceStore::Open(file, [](std::string_view) {});
    WriteSavedMatch(*store, BusyMatch());
  }
  HeadlessOptions options;
  options.assets = HOMEWARD_ASSETS;
  options.prefsFile = file;
  options.registerBehaviours = RegisterGameBehaviours;
  HeadlessSession session(options);
  for (auto _ : state) {
    session.LoadScreen(2);
    session.RunFrames(1);
  }
}
BENCHMARK(BM_ResumeThroughSqlite)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace homeward
