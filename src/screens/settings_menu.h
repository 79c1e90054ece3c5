#pragma once

#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "screens/rules_pages.h"

namespace homeward {

// The controller of the settings screen and of the rules pages it opens over itself: the language
// arrows (a change is stored and shown at once), the music and sound switches, and the way back
// to the main menu by the close button or the back key. The main menu can also open it on the
// rules alone, which then close straight back to the menu. The settings stepped through by a tap
// (the computer's strength, the switches for quicker matches) are choices of their own, which it
// shows with the settings page and has translated with it.
class SettingsMenu final : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "SettingsMenu";
  // The way in that opens the screen on its rules alone, which close back to the main menu.
  static constexpr std::string_view kRulesEntry = "rules";
  [[nodiscard]] std::string_view TypeName() const override { return kTypeName; }
  void Fields(FieldVisitor& visitor) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  [[nodiscard]] std::string_view DumpName() const override { return "settings"; }
  void Dump(nlohmann::json& out) const override;

  void LanguageArrow(bool left);
  void MusicButton();
  void SoundButton();
  void InfoButton();
  void Info_xButton();
  void HideInfo();
  void BackButton();
  // Turns the rules on by one page forward (+1) or back (-1).
  void TurnRulesPage(int by);

 private:
  void TranslateMenuTexts();
  void OpenInfo();
  void SetRulesPageShown(bool shown);
  void ShowFirstRulesPage(bool shown);
  void PlayClick();

  ObjectRef language;
  std::vector<SpriteName> languages;
  ObjectRef musicImage;
  ObjectRef soundImage;
  SpriteName musicSpr;
  SpriteName musicOffSpr;
  SpriteName soundSpr;
  SpriteName soundOffSpr;
  std::vector<ObjectRef> settingsButtons;
  ObjectRef background1;
  ObjectRef settingsTextTf;
  ObjectRef quenzoLogo;
  ObjectRef infoBG;
  ObjectRef infoGradient;
  ObjectRef info_board;
  ObjectRef info_blueT;
  ObjectRef info_redT;
  ObjectRef info_redSp;
  ObjectRef info_bubbles;
  ObjectRef info_dice;
  ObjectRef infoText1;
  ObjectRef infoText2;
  std::vector<ObjectRef> texts;
  ClipName menuClickClip;
  std::vector<ObjectRef> choices;
  RulesPages rulesPages;

  int currentLanguage = 0;
  bool isInfoScreen = false;
  // Opened on the rules alone from the main menu: closing them leaves the screen.
  bool rulesOnly = false;
  int rulesPage = 0;
  ObjectRef music;
  ObjectRef sound;
};

}  // namespace homeward
