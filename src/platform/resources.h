#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace homeward {

// Read-only access to the content folder. Names are relative to it, with '/' separators; a
// name without extension also finds the file with ".xml" appended, as text resources are named
// by the game without their extension ("localized_texts/LStrings").
class Resources {
 public:
  explicit Resources(std::filesystem::path root);

  [[nodiscard]] const std::filesystem::path& Root() const { return root_; }
  // The bytes of the resource, or nothing when it is missing or the name would leave the
  // content folder.
  [[nodiscard]] std::optional<std::string> Load(std::string_view name) const;
  // Where the resource lives, or nothing under the same conditions as Load.
  [[nodiscard]] std::optional<std::filesystem::path> Find(std::string_view name) const;

 private:
  std::filesystem::path root_;
};

// The whole file at `path`, read in large blocks (a stream copied character by character costs
// tens of milliseconds for the content in a browser); nothing when it cannot be opened or read.
[[nodiscard]] std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);
// Keeps `bytes` in the file at `path`, whole or not at all: they are written beside it and renamed
// over it, so that a reader at the same moment, in this game or another copy of it, finds the old
// file or the new one, never half of one. False, with the reason in `why` when given, when they
// cannot be kept; nothing is left beside the file then.
bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes,
                    std::string* why = nullptr);

}  // namespace homeward
