#include <memory>

#include "platform/sdl/store_host.h"
#include "platform/store/flushing_preference_store.h"
#include "platform/web/page.h"

namespace homeward {

// In a browser the store's folder is an IndexedDB mirror that the page mounts and fills before
// the game starts; SQLite writes to its copy in memory, which is flushed after every write that
// lands and again whenever the page is hidden.

std::optional<std::string> HostRefusesStore() {
  return page::StoreRefusal();
}

std::unique_ptr<PreferenceStore> KeptByHost(std::unique_ptr<PreferenceStore> store) {
  return std::make_unique<FlushingPreferenceStore>(std::move(store), [] { page::FlushStore(); });
}

}  // namespace homeward
