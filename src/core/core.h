#pragma once

#include <array>
#include <string_view>

namespace homeward {

// What every part of the game agrees on: the kinds of seat and the list of UI languages, whose
// index is the stored "language" setting.
class Core {
 public:
  enum PlayerType { pc = 0, ai = 1, none = 2 };

  static constexpr std::array<std::string_view, 7> _languages{
      "English", "German", "Spanish", "French", "Italian", "Portuguese", "Russian"};

  [[nodiscard]] static constexpr std::string_view PlayerTypeName(int type) {
    switch (type) {
      case pc:
        return "pc";
      case ai:
        return "ai";
      case none:
        return "none";
      default:
        return "unknown";
    }
  }
};

}  // namespace homeward
