#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object_ref.h"

namespace homeward {

// One setting of the settings page that a tap steps on to its next value: the computer's
// strength and each switch for quicker matches. The layout gives the key it is stored under, the
// button's picture for every value and the text IDs of its caption and of every value; which
// values a key may hold is the store's matter. It lives on its button's object on the settings
// screen, whose controller has it show itself once the text table speaks the screen's language,
// again after every change of language, and shows and hides it with the settings page.
class SettingChoice final : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "SettingChoice";
  [[nodiscard]] std::string_view TypeName() const override { return kTypeName; }
  void Fields(FieldVisitor& visitor) override;
  void Awake() override;

  // The picture and texts of the stored value, in the language of the text table.
  void Show();
  void Step();
  [[nodiscard]] int Value() const;
  [[nodiscard]] const std::string& Key() const { return key; }

 private:
  // How many values the layout and the store agree on.
  [[nodiscard]] int Count() const;

  std::string key;
  std::vector<SpriteName> sprites;
  ObjectRef caption;
  std::string captionText;
  ObjectRef valueLabel;
  std::vector<std::string> valueTexts;
  ClipName menuClickClip;

  ObjectRef sound;
};

}  // namespace homeward
