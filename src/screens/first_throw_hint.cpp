#include "screens/first_throw_hint.h"

#include "localization/localization_manager.h"
#include "persistence/settings_keys.h"
#include "platform/engine.h"

namespace homeward {

namespace {

bool Throwable(const ObjectRef& dice) {
  const GameObject* object = dice.TryGet();
  return object != nullptr && object->ActiveInHierarchy() && object->button() != nullptr &&
         object->button()->Interactable();
}

}  // namespace

void FirstThrowHint::Fields(FieldVisitor& visitor) {
  visitor.Objects("diceButtons", diceButtons);
  visitor.Objects("bubbles", bubbles);
  visitor.Objects("bubbleTexts", bubbleTexts);
}

// After every behaviour's Awake, when the screen's language is set.
void FirstThrowHint::Start() {
  done = ThrowHintShown(engine().Prefs());
  const std::string text = LocalizationManager::i().GetText("First_throw_hint");
  for (const ObjectRef& label : bubbleTexts) label->text()->SetText(text);
}

void FirstThrowHint::Update() {
  if (done) return;
  if (shownAt < 0) {
    // Only a person's dice is ever made tappable; the first to be is the one to tell.
    for (size_t seat = 0; seat < diceButtons.size(); ++seat) {
      if (!Throwable(diceButtons[seat])) continue;
      shownAt = static_cast<int>(seat);
      bubbles[seat]->SetActive(true);
      return;
    }
    return;
  }
  if (Throwable(diceButtons[static_cast<size_t>(shownAt)])) return;
  // Thrown: a tap, or the keyboard's Space or Enter, which tap the same dice.
  bubbles[static_cast<size_t>(shownAt)]->SetActive(false);
  done = true;
  StoreThrowHintShown(engine().Prefs());
}

void FirstThrowHint::Dump(nlohmann::json& out) const {
  out["shownAt"] = shownAt;
  out["done"] = done;
}

}  // namespace homeward
