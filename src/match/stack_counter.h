#pragma once

#include <vector>

#include "platform/vector2.h"

namespace homeward {

class GameObject;

// A stack counter is nothing but a label object under its parent: where it stands and what it
// reads are its whole state, so every question about counters is asked of the parent's children.

// The spot three units above a place, where its counter stands.
[[nodiscard]] constexpr Vector2 CounterSpot(Vector2 place) {
  return {place.x, place.y + 3.0F};
}

// The counters standing at `spot`, in child order.
[[nodiscard]] std::vector<GameObject*> CountersAt(const GameObject& parent, Vector2 spot);
[[nodiscard]] GameObject* FirstCounterAt(const GameObject& parent, Vector2 spot);

// The number a counter shows, read back from its label; 0 when the label holds none.
[[nodiscard]] int CounterNumber(const GameObject& counter);
void SetCounterNumber(GameObject& counter, int number);

}  // namespace homeward
