#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/store/preference_store.h"

namespace homeward {

// What the program hosting the game adds around its preference store. The desktop keeps the
// file where SDL says and adds nothing; a browser keeps it in a file system that mirrors
// IndexedDB, which the page may refuse and which must be copied out after every write that
// lands. One implementation is linked into each build.

// Why the host cannot keep a store at all (a browser in private mode, say), or nothing.
[[nodiscard]] std::optional<std::string> HostRefusesStore();
// The store as the game should use it on this host.
[[nodiscard]] std::unique_ptr<PreferenceStore> KeptByHost(std::unique_ptr<PreferenceStore> store);

}  // namespace homeward
