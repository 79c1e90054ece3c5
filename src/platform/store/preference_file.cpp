/*
 * Opens the file store while collecting its log lines, then passes them on and returns either that
 * store or one in memory. SavedEverything works on whichever store the run ended up with.
 */
#include "platform/store/preference_file.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/store/memory_preference_store.h"
#include "platform/store/sqlite_preference_store.h"

namespace homeward {

std::unique_ptr<PreferenceStore> OpenPreferenceFile(
    const std::filesystem::path& file, const std::function<void(std::string_view)>& log,
    std::function<bool()> claim) {
  struct OpeningLog {
    std::function<void(std::string_view)> log;
    std::vector<std::string> held;
    bool holding = true;
  };
  // Shared with the callback, which the opened store goes on using after this function has
  // returned.
  auto opening = std::make_shared<OpeningLog>(OpeningLog{log, {}, true});
  // Stands unless Open sets a more precise reason.
  StoreNotice refusal = StoreNotice::kNotKept;
  std::unique_ptr<SqlitePreferenceStore> store = SqlitePreferenceStore::Open(
      file,
      [opening](std::string_view line) {
        if (opening->holding) {
          opening->held.emplace_back(line);
        } else {
          opening->log(line);
        }
      },
      &refusal, std::move(claim));
  opening->holding = false;
  std::vector<std::string>& held = opening->held;
  if (store) {
    for (const std::string& line : held) log(line);
    return store;
  }
  // Makes sure that held.back() below has a line to extend.
  if (held.empty()) held.push_back("preferences: cannot keep preferences in " + file.string());
  // Of three lines, the first two pass unchanged and the third gets the suffix.
  for (size_t i = 0; i + 1 < held.size(); ++i) log(held[i]);
  log(held.back() + std::string(kNotKeptAfterClosing));
  return std::make_unique<MemoryPreferenceStore>(refusal);
}

bool SavedEverything(PreferenceStore& store) {
  // An empty group commits nothing new: it only tries again what is held, and makes a file that
  // went from under the store again.
  store.BeginGroup();
  store.CommitGroup();
  return store.Notice() != StoreNotice::kSaveFailed;
}

}  // namespace homeward
