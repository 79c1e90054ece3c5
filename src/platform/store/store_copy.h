#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/preference_store.h"

namespace homeward {

// The entries of the store file, kept beside it in a small file of their own, so that a start
// can show its first screen from them before any of SQLite is loaded: the store itself opens a
// moment later. The copy names the store file it was taken from by its size and a digest of all
// its bytes, and is used only while the file at the path is exactly that one, with no log or
// journal beside it that holds anything: a store changed since in any way (by the game after a
// crash, another program, damage) is simply not matched, and the start opens it as always. The
// copy carries a checksum of its own, so a damaged one is never read as entries.

// What names the bytes of a store file.
struct StoreFingerprint {
  std::uint64_t size = 0;
  std::uint64_t digest = 0;

  [[nodiscard]] static StoreFingerprint Of(std::string_view bytes);
  friend bool operator==(const StoreFingerprint&, const StoreFingerprint&) = default;
};

// What the copy holds.
struct StoreCopy {
  StoreFingerprint store;
  // Sorted by key, each key once.
  std::vector<PreferenceStore::Entry> entries;
};

// Where the copy of the store at `file` is kept.
[[nodiscard]] std::filesystem::path StoreCopyPath(const std::filesystem::path& file);

// The copy's bytes, and the copy that bytes hold: nothing for bytes that are not a whole copy of
// this version (cut off, damaged, another version, another kind of file).
[[nodiscard]] std::string EncodeStoreCopy(const StoreCopy& copy);
[[nodiscard]] std::optional<StoreCopy> DecodeStoreCopy(std::string_view bytes);

// The entries of the store at `file` as its copy has them, when the copy is of the file as it
// is now, or an empty list when there is no store at all (no file, no log, no journal): a start
// that gets them needs no store opened before its first frame. Nothing otherwise.
[[nodiscard]] std::optional<std::vector<PreferenceStore::Entry>> MatchingStoreCopy(
    const std::filesystem::path& file);

// Takes the copy of the store at `file` as the file holds it now, unless the copy there already
// is of it: for when nothing of it waits in a log or journal (the store closed, or in a browser
// each commit). Nothing is taken of a file that is not one of our stores whole. `log` hears why a
// copy could not be written; a missing copy only makes the next start open the store first.
void KeepStoreCopy(const std::filesystem::path& file,
                   const std::function<void(std::string_view)>& log);

}  // namespace homeward
