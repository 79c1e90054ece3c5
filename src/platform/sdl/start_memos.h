#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace homeward {

// Where the start keeps its memos (see file_stamp.h): the file `name` in the game's folder of
// the user's cache, beside its stored pictures; nothing where those are not kept (no absolute
// home, a browser).
[[nodiscard]] std::optional<std::filesystem::path> StartMemo(std::string_view name);
// A stamp of the running program's own file, so that a memo of what the program checked is not
// trusted by another build; nothing where the program cannot find its file.
[[nodiscard]] std::optional<std::string> ProgramStamp();

}  // namespace homeward
