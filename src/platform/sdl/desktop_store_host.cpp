#include "platform/sdl/store_host.h"

namespace homeward {

// The desktop's file system keeps what SQLite writes by itself.

std::optional<std::string> HostRefusesStore() {
  return std::nullopt;
}

std::unique_ptr<PreferenceStore> KeptByHost(std::unique_ptr<PreferenceStore> store) {
  return store;
}

}  // namespace homeward
