#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>

namespace homeward::testing {

// The real file system as SQLite sees it, except that while the disk is full every write to a
// file fails the way a full disk fails it, and so does every new page of a write-ahead log's
// index (which the real one writes to as it maps it). It is the default file system for as long
// as it lives, so every store opened meanwhile goes through it. One at a time.
class FullDisk {
 public:
  FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  ~FullDisk();

  void Fill(bool full);
  // Writes refused since the disk was made.
  [[nodiscard]] int RefusedWrites() const;
};

// The value under `key` as it lies in the file, read past the full disk and any store: the text
// of a string, the digits of an integer, nothing for a missing key.
[[nodiscard]] std::optional<std::string> ValueInFile(const std::filesystem::path& file,
                                                     const std::string& key);

}  // namespace homeward::testing
