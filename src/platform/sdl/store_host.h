#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/preference_store.h"

namespace homeward {

// What the program hosting the game adds around its preference store. The desktop keeps the
// file where SDL says and takes the copy of its entries for the next start once it has closed; a
// browser keeps it in a file system that mirrors IndexedDB, which the page may refuse and which
// must be copied out after every write that lands, with the copy of the entries taken first. One
// implementation is linked into each build.

// Why the host cannot keep a store at all (a browser in private mode, say), or nothing.
[[nodiscard]] std::optional<std::string> HostRefusesStore();
// The store kept in `file` as the game should use it on this host; `log` hears what goes wrong
// with the copy of its entries.
[[nodiscard]] std::unique_ptr<PreferenceStore> KeptByHost(
    std::unique_ptr<PreferenceStore> store, const std::filesystem::path& file,
    const std::function<void(std::string_view)>& log);

}  // namespace homeward
