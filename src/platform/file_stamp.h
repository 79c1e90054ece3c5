#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace homeward {

// What a start found out about files that have not changed since (the fonts fontconfig chose,
// the sizes the sprites declare, content that passed its check) is written down as a memo in the
// user's cache folder, beside a stamp of every file it came from, so that the next start reads
// the memo instead of looking again. A memo is trusted only while every stamp in it still
// matches; any change to a file, and any file added or gone, makes the start look again. Memos
// are plain functions over the file system: nothing here holds state.

// A line naming the file as it stands: its size, the times of its last write and of its last
// change of any kind (a chmod, a file renamed over it), its inode and its path, which comes last.
// A file that cannot be looked at gives a line no existing file gives.
[[nodiscard]] std::string FileStamp(const std::filesystem::path& file);
// The path that a line of FileStamp names.
[[nodiscard]] std::string_view StampedPath(std::string_view stamp);
// A stamp of every file under `folder` and its folders (links followed), in path order, one line
// each; a folder that cannot be listed gives a line no listable one gives.
[[nodiscard]] std::string FolderStamp(const std::filesystem::path& folder);

// The memo kept in `file`; nothing when there is none or it cannot be read.
[[nodiscard]] std::optional<std::string> ReadMemo(const std::filesystem::path& file);
// Keeps `text` in `file` (making its folder), whole or not at all: it is written beside it and
// renamed over it, so that a start at the same moment reads the old memo or the new. False when
// it cannot be kept, which costs only the next start's time.
bool WriteMemo(const std::filesystem::path& file, std::string_view text);

}  // namespace homeward
