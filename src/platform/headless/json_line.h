#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace homeward {

// Reads one script line into a JSON value with its object keys in the order written, in time
// that grows with the line's length alone: the library's own ordered objects look every new key
// up among all the keys before it, so an object of N keys took N² steps to read. A key given
// twice keeps its first place and its last value, as the library's reader does. Arrays and
// objects nested deeper than `deepestNesting` are refused while the line is read, before any
// deep value exists, so that nothing done with the value later (printing it in an error message
// among them) can recurse without bound.
//
// Nothing when the line cannot be read, with the reason in `problem`: "not JSON", or how deep it
// may nest.
[[nodiscard]] std::optional<nlohmann::ordered_json> ReadJsonLine(std::string_view text,
                                                                 int deepestNesting,
                                                                 std::string& problem);

}  // namespace homeward
