#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace homeward::net {

// A room's code is read aloud and typed on phones, so it keeps to characters no one mistakes
// for another: no 0/O, 1/I/L, 2/Z, 5/S, 8/B, and no U beside V.
inline constexpr std::string_view kRoomCodeAlphabet = "ACDEFGHJKMNPQRTVWXY3469";
inline constexpr int kRoomCodeLength = 6;

// A fresh code; `draw(n)` gives a uniform integer in [0, n).
[[nodiscard]] std::string MakeRoomCode(const std::function<int(int)>& draw);

// Whether `code` is six characters of the alphabet, as the referee and the subjects take it.
[[nodiscard]] bool IsRoomCode(std::string_view code);

// The code a person typed: upper-cased, spaces and dashes dropped; nothing when what is left is
// not a code.
[[nodiscard]] std::optional<std::string> NormaliseRoomCode(std::string_view typed);

}  // namespace homeward::net
