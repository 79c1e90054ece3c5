/*
 * Looks counters up by place among the parent's children and keeps their number as label text, so
 * nothing is cached between calls.
 */
#include "match/stack_counter.h"

#include <charconv>
#include <string>

#include "platform/game_object.h"

namespace homeward {

std::vector<GameObject*> CountersAt(const GameObject& parent, Vector2 spot) {
  std::vector<GameObject*> found;
  for (const auto& child : parent.Children()) {
    if (SamePlace(child->Position(), spot)) found.push_back(child.get());
  }
  return found;
}

GameObject* FirstCounterAt(const GameObject& parent, Vector2 spot) {
  for (const auto& child : parent.Children()) {
    // Hidden counters match too, so one still waiting to be shown is found and not made twice.
    if (SamePlace(child->Position(), spot)) return child.get();
  }
  return nullptr;
}

int CounterNumber(const GameObject& counter) {
  const std::string& text = counter.text()->Text();
  // from_chars leaves this untouched when it finds no number.
  int number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

void SetCounterNumber(GameObject& counter, int number) {
  counter.text()->SetText(std::to_string(number));
}

}  // namespace homeward
