#include <memory>

#include "platform/sdl/store_host.h"
#include "platform/store/flushing_preference_store.h"
#include "platform/store/store_copy.h"
#include "platform/web/page.h"

namespace homeward {

// In a browser the store's folder is an IndexedDB mirror that the page mounts and fills before
// the game starts; SQLite writes to its copy in memory, which is flushed after every write that
// lands and again whenever the page is hidden. With a rollback journal the file holds every commit
// whole the moment it returns, so the copy of its entries for the next visit is taken right then,
// and goes to IndexedDB in the same transaction as the file.

std::optional<std::string> HostRefusesStore() {
  return page::StoreRefusal();
}

std::unique_ptr<PreferenceStore> KeptByHost(std::unique_ptr<PreferenceStore> store,
                                            const std::filesystem::path& file,
                                            const std::function<void(std::string_view)>& log) {
  auto keep = [file, log] {
    KeepStoreCopy(file, log);
    page::FlushStore();
  };
  // A store that had no copy of its own yet (one kept by an earlier build, or changed since) gets
  // one now, rather than with its next save, which may be visits away.
  keep();
  return std::make_unique<FlushingPreferenceStore>(std::move(store), keep);
}

}  // namespace homeward
