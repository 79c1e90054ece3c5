/*
 * Runs the settings screen and the rules that open in its place. Awake sets up the language and
 * finds the sound players, which Start then needs to bring the music and sound switches to their
 * stored state. Changes go to the store at once, and a new language has all texts said again.
 * isInfoScreen tells which of the two views is up and so what the back key and the x button do;
 * rulesOnly marks a visit for the rules alone, which ends in the menu.
 */
#include "screens/settings_menu.h"

#include <algorithm>
#include <initializer_list>

#include "core/core.h"
#include "localization/localization_manager.h"
#include "persistence/settings_keys.h"
#include "platform/engine.h"
#include "screens/audio_players.h"
#include "screens/setting_choice.h"

namespace homeward {

void SettingsMenu::Fields(FieldVisitor& visitor) {
  visitor.Object("language", language);
  visitor.Sprites("languages", languages);
  visitor.Object("musicImage", musicImage);
  visitor.Object("soundImage", soundImage);
  visitor.Sprite("musicSpr", musicSpr);
  visitor.Sprite("musicOffSpr", musicOffSpr);
  visitor.Sprite("soundSpr", soundSpr);
  visitor.Sprite("soundOffSpr", soundOffSpr);
  visitor.Objects("settingsButtons", settingsButtons);
  visitor.Object("background1", background1);
  visitor.Object("settingsTextTf", settingsTextTf);
  visitor.Object("quenzoLogo", quenzoLogo);
  visitor.Object("infoBG", infoBG);
  visitor.Object("infoGradient", infoGradient);
  visitor.Object("info_board", info_board);
  visitor.Object("info_blueT", info_blueT);
  visitor.Object("info_redT", info_redT);
  visitor.Object("info_redSp", info_redSp);
  visitor.Object("info_bubbles", info_bubbles);
  visitor.Object("info_dice", info_dice);
  visitor.Object("infoText1", infoText1);
  visitor.Object("infoText2", infoText2);
  visitor.Objects("texts", texts);
  visitor.Clip("menuClickClip", menuClickClip);
  visitor.Objects("choices", choices);
  rulesPages.Fields(visitor);
  visitor.Bind("LanguageArrow", [this](const HandlerArg& a) { LanguageArrow(a.Bool()); });
  visitor.Bind("MusicButton", [this](const HandlerArg&) { MusicButton(); });
  visitor.Bind("SoundButton", [this](const HandlerArg&) { SoundButton(); });
  visitor.Bind("InfoButton", [this](const HandlerArg&) { InfoButton(); });
  visitor.Bind("Info_xButton", [this](const HandlerArg&) { Info_xButton(); });
  visitor.Bind("HideInfo", [this](const HandlerArg&) { HideInfo(); });
  visitor.Bind("BackButton", [this](const HandlerArg&) { BackButton(); });
  visitor.Bind("TurnRulesPage", [this](const HandlerArg& a) { TurnRulesPage(a.Int()); });
}

void SettingsMenu::Awake() {
  const PreferenceStore& prefs = engine().Prefs();
  if (HasStoredLanguage(prefs)) {
    currentLanguage = StoredLanguageIndex(prefs);
    // One index picks both the flag and the language name, so the layout's sprites must stand in
    // the same order as Core::_languages.
    language->image()->SetSprite(languages[static_cast<size_t>(currentLanguage)].name);
    LocalizationManager::i().init(Core::_languages[static_cast<size_t>(currentLanguage)]);
  } else {
    // Reached without the main menu: English, and the flag the layout shows.
    currentLanguage = 0;
    LocalizationManager::i().init("English");
  }
  // Comes after init in either branch, because the texts are taken from the table in the language
  // it holds at that moment.
  TranslateMenuTexts();
  music = engine().Find("Music");
  sound = engine().Find("Sound");
}

void SettingsMenu::TranslateMenuTexts() {
  const LocalizationManager& table = LocalizationManager::i();
  // The layout must list at least these three texts, in this order, as they are addressed by
  // position.
  texts[0]->text()->SetText(table.GetText("SETTINGS"));
  texts[1]->text()->SetText(table.GetText("throw6"));
  texts[2]->text()->SetText(table.GetText("destroy"));
  rulesPages.Translate();
  // Every object in `choices` must carry a SettingChoice, whose result is used unchecked here and
  // in Dump.
  for (const ObjectRef& choice : choices) choice->GetBehaviour<SettingChoice>()->Show();
}

void SettingsMenu::Start() {
  // Puts the rules away whatever the layout left active, and before the entry check below, which
  // may open them again.
  SetRulesPageShown(false);
  // A switch never used leaves the images as the layout shows them and the music as the main
  // menu left it.
  const PreferenceStore& prefs = engine().Prefs();
  ShowSwitch(prefs, {kMusicKey, music, musicImage, musicSpr, musicOffSpr});
  if (HasStoredSwitch(prefs, kMusicKey)) SwitchMusic(music, SwitchOnAtOpen(prefs, kMusicKey));
  ShowSwitch(prefs, {kSoundKey, sound, soundImage, soundSpr, soundOffSpr});
  if (HasStoredSwitch(prefs, kSoundKey)) SwitchSound(sound, SwitchOnAtOpen(prefs, kSoundKey));
  // The menu's rules button clicked already.
  if (engine().ScreenEntry() == kRulesEntry) {
    // From here on HideInfo leaves for the menu instead of uncovering the settings page.
    rulesOnly = true;
    OpenInfo();
  }
}

void SettingsMenu::Update() {
  if (!engine().BackKeyDown()) return;
  // With the rules open the back key does the same as the x button; on the settings page it goes
  // straight to the menu, without a click.
  if (isInfoScreen) {
    Info_xButton();
  } else {
    engine().LoadScreen("menu");
  }
}

void SettingsMenu::LanguageArrow(bool left) {
  const int count = static_cast<int>(languages.size());
  if (left) {
    // Both directions wrap: with four flags, left from 0 gives 3 and right from 3 gives 0.
    currentLanguage = currentLanguage == 0 ? count - 1 : currentLanguage - 1;
  } else {
    currentLanguage = currentLanguage >= count - 1 ? 0 : currentLanguage + 1;
  }
  PreferenceStore& prefs = engine().Prefs();
  // Must come before the init below, which asks the store for the language name and would
  // otherwise load the previous language.
  StoreLanguageIndex(prefs, currentLanguage);
  language->image()->SetSprite(languages[static_cast<size_t>(currentLanguage)].name);
  LocalizationManager::i().init(StoredLanguageName(prefs));
  TranslateMenuTexts();
  PlayClick();
}

void SettingsMenu::MusicButton() {
  // The same key, player, image and sprites as in Start, so that a tap and the opening of the
  // screen show the switch alike.
  FlipSwitch(engine().Prefs(), {kMusicKey, music, musicImage, musicSpr, musicOffSpr});
  PlayClick();
}

void SettingsMenu::SoundButton() {
  FlipSwitch(engine().Prefs(), {kSoundKey, sound, soundImage, soundSpr, soundOffSpr});
  // Switching sounds off makes this click silent.
  PlayClick();
}

// The rules open on their first page, whichever page they were closed on.
void SettingsMenu::SetRulesPageShown(bool shown) {
  infoBG->SetActive(shown);
  infoGradient->SetActive(shown);
  ShowFirstRulesPage(shown);
  rulesPage = 0;
  // -1 also hides the arrows and the page number, which 0 would leave showing.
  rulesPages.Show(shown ? 0 : -1);
}

void SettingsMenu::ShowFirstRulesPage(bool shown) {
  for (const ObjectRef& object : {info_board, info_blueT, info_redT, info_redSp, info_bubbles,
                                  info_dice, infoText1, infoText2}) {
    object->SetActive(shown);
  }
}

void SettingsMenu::TurnRulesPage(int by) {
  if (!isInfoScreen) return;
  // Count() includes the first page, so with two further pages the index stays within 0 to 2.
  rulesPage = std::clamp(rulesPage + by, 0, rulesPages.Count() - 1);
  // The first page is made of this screen's own objects, which rulesPages does not know; the two
  // calls together keep exactly one page on show.
  ShowFirstRulesPage(rulesPage == 0);
  rulesPages.Show(rulesPage);
  PlayClick();
}

void SettingsMenu::InfoButton() {
  OpenInfo();
  PlayClick();
}

// Makes no sound itself, so InfoButton adds the click and Start can open the rules silently.
// Whatever is hidden here has to be shown again in HideInfo.
void SettingsMenu::OpenInfo() {
  for (const ObjectRef& button : settingsButtons) button->SetActive(false);
  for (const ObjectRef& object : {language, settingsTextTf, quenzoLogo, background1}) {
    object->SetActive(false);
  }
  for (const ObjectRef& choice : choices) choice->SetActive(false);
  SetRulesPageShown(true);
  isInfoScreen = true;
}

void SettingsMenu::HideInfo() {
  // BackButton plays the click itself, hence the return before the one below; the settings page
  // never appears on such a visit.
  if (rulesOnly) {
    BackButton();
    return;
  }
  SetRulesPageShown(false);
  for (const ObjectRef& object : {background1, settingsTextTf, language, quenzoLogo}) {
    object->SetActive(true);
  }
  for (const ObjectRef& choice : choices) choice->SetActive(true);
  for (const ObjectRef& button : settingsButtons) button->SetActive(true);
  isInfoScreen = false;
  PlayClick();
}

void SettingsMenu::Info_xButton() {
  if (isInfoScreen) {
    HideInfo();
  } else {
    BackButton();
  }
}

void SettingsMenu::BackButton() {
  // Once leaving has begun, these buttons take no further taps.
  for (const ObjectRef& button : settingsButtons) button->button()->SetInteractable(false);
  PlayClick();
  engine().LoadScreen("menu");
}

void SettingsMenu::PlayClick() {
  // The qualifier is needed: inside the class the plain name finds this member, which takes no
  // arguments, and hides the free function.
  homeward::PlayClick(sound, menuClickClip);
}

void SettingsMenu::Dump(nlohmann::json& out) const {
  out["currentLanguage"] = currentLanguage;
  out["isInfoScreen"] = isInfoScreen;
  out["rulesOnly"] = rulesOnly;
  out["rulesPage"] = rulesPage;
  for (const ObjectRef& choice : choices) {
    const SettingChoice& setting = *choice->GetBehaviour<SettingChoice>();
    // Each choice is written under its own store key, next to the fixed names, so a key such as
    // "music" would be overwritten below. The value comes from the store, even where the button
    // has no picture for it.
    out[setting.Key()] = setting.Value();
  }
  out["music"] = PlayerJson(music);
  out["sound"] = PlayerJson(sound);
  out["timeScale"] = engine().Clock().TimeScale();
}

}  // namespace homeward
