#include <memory>

#include "platform/sdl/store_host.h"
#include "platform/store/copy_keeping_preference_store.h"

namespace homeward {

// The desktop's file system keeps what SQLite writes by itself; with a write-ahead log, the file
// alone holds everything only once the store has closed.

std::optional<std::string> HostRefusesStore() {
  return std::nullopt;
}

std::unique_ptr<PreferenceStore> KeptByHost(std::unique_ptr<PreferenceStore> store,
                                            const std::filesystem::path& file,
                                            const std::function<void(std::string_view)>& log) {
  return std::make_unique<CopyKeepingPreferenceStore>(std::move(store), file, log);
}

}  // namespace homeward
