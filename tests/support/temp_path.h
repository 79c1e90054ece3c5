#pragma once

#include <filesystem>
#include <string_view>

namespace homeward {

// A path in the temporary folder that no other test run on the machine picks, for a file or
// folder of the caller's own. Process ids cannot tell runs apart: under node every process is
// number 42.
[[nodiscard]] std::filesystem::path UniqueTempPath(std::string_view stem);

}  // namespace homeward
