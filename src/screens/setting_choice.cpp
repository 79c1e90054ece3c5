/*
 * Drives a button that shows one stored setting and steps it through its values. The value has no
 * copy here: Step writes the next one to the store, and Show reads it back to pick the picture and
 * text. Both stay within Count, the smallest of the store's number of values and the layout's two
 * lists.
 */
#include "screens/setting_choice.h"

#include <algorithm>

#include "localization/localization_manager.h"
#include "persistence/settings_keys.h"
#include "platform/engine.h"
#include "screens/audio_players.h"

namespace homeward {

void SettingChoice::Fields(FieldVisitor& visitor) {
  visitor.Text("key", key);
  visitor.Sprites("sprites", sprites);
  visitor.Object("caption", caption);
  visitor.TextId("captionText", captionText);
  visitor.Object("valueLabel", valueLabel);
  visitor.TextIds("valueTexts", valueTexts);
  visitor.Clip("menuClickClip", menuClickClip);
  visitor.Bind("Step", [this](const HandlerArg&) { Step(); });
}

void SettingChoice::Awake() {
  sound = engine().Find("Sound");
  const int values = ChoiceCount(key);
  // A mismatch is only logged; the button goes on with the values that all three sides have.
  if (values == 0 || std::ssize(sprites) != values || std::ssize(valueTexts) != values) {
    engine().Log("the setting '" + key + "' takes " + std::to_string(values) +
                 " values; its button has " + std::to_string(sprites.size()) + " pictures and " +
                 std::to_string(valueTexts.size()) + " texts");
  }
}

int SettingChoice::Count() const {
  return static_cast<int>(
      std::min({static_cast<size_t>(ChoiceCount(key)), sprites.size(), valueTexts.size()}));
}

int SettingChoice::Value() const {
  return StoredChoice(engine().Prefs(), key);
}

void SettingChoice::Show() {
  const int value = Value();
  // A stored value past the layout's lists leaves the button as it was, since it would index
  // beyond their ends.
  if (value >= Count()) return;
  const LocalizationManager& table = LocalizationManager::i();
  gameObject().image()->SetSprite(sprites[static_cast<size_t>(value)].name);
  caption->text()->SetText(table.GetText(captionText));
  valueLabel->text()->SetText(table.GetText(valueTexts[static_cast<size_t>(value)]));
}

void SettingChoice::Step() {
  // Without values the remainder below would divide by zero.
  if (Count() == 0) return;
  // The last value wraps to the first: with three values, 2 becomes (2 + 1) % 3 = 0.
  StoreChoice(engine().Prefs(), key, (Value() + 1) % Count());
  Show();
  PlayClick(sound, menuClickClip);
}

}  // namespace homeward
