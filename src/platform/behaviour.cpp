/*
 * Reads the text arguments of button handlers, passes a behaviour's sequences to the engine and
 * looks up registered types and secret keys by linear search.
 */
#include "platform/behaviour.h"

#include <charconv>

#include "platform/engine.h"

namespace homeward {

int HandlerArg::Int() const {
  int value = 0;
  // On failure from_chars leaves value alone, so empty text, "abc" or an overflowing number gives
  // 0, while "12x" gives 12.
  std::from_chars(text_.data(), text_.data() + text_.size(), value);
  return value;
}

bool HandlerArg::Bool() const {
  return text_ == "true" || text_ == "1";
}

void Behaviour::StartSequence(Sequence sequence) {
  engine_->StartSequence(std::move(sequence), this);
}

void BehaviourRegistry::Register(std::string type, Factory factory) {
  factories_.emplace_back(std::move(type), std::move(factory));
}

std::unique_ptr<Behaviour> BehaviourRegistry::Create(std::string_view type) const {
  for (const auto& [name, factory] : factories_) {
    // When a type was registered twice, the first factory wins.
    if (name == type) return factory();
  }
  return nullptr;
}

bool BehaviourRegistry::Knows(std::string_view type) const {
  for (const auto& entry : factories_) {
    if (entry.first == type) return true;
  }
  return false;
}

bool BehaviourRegistry::IsSecretPreference(std::string_view key) const {
  for (const std::string& secret : secretPreferences_) {
    if (secret == key) return true;
  }
  return false;
}

}  // namespace homeward
