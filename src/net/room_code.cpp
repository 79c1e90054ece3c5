/*
 * Makes, checks and normalises room codes against one alphabet and length, so a code made here
 * passes the check and normalises to itself.
 */
#include "net/room_code.h"

namespace homeward::net {

std::string MakeRoomCode(const std::function<int(int)>& draw) {
  std::string code;
  const int size = static_cast<int>(kRoomCodeAlphabet.size());
  for (int i = 0; i < kRoomCodeLength; ++i) code += kRoomCodeAlphabet[draw(size)];
  return code;
}

bool IsRoomCode(std::string_view code) {
  if (code.size() != kRoomCodeLength) return false;
  for (char c : code) {
    if (kRoomCodeAlphabet.find(c) == std::string_view::npos) return false;
  }
  return true;
}

// Typed as "ac-de fg" it gives ACDEFG; a seventh character ends the reading early, so code stays
// short.
std::optional<std::string> NormaliseRoomCode(std::string_view typed) {
  std::string code;
  for (char c : typed) {
    if (c == ' ' || c == '-') continue;
    if (code.size() == kRoomCodeLength) return std::nullopt;
    code += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (!IsRoomCode(code)) return std::nullopt;
  return code;
}

}  // namespace homeward::net
