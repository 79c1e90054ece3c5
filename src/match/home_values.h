#pragma once

#include "platform/vector2.h"

namespace homeward {

// One slot of a seat's home column, as the board tables keep it.
class HomeValues {
  Vector2 position;

 public:
  HomeValues() = default;
  explicit HomeValues(Vector2 slotPosition) : position(slotPosition) {}

  [[nodiscard]] Vector2 Position() const { return position; }
  void SetPosition(Vector2 value) { position = value; }
};

}  // namespace homeward
