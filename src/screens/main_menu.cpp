#include "screens/main_menu.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "localization/localization_manager.h"
#include "persistence/online_keys.h"
#include "persistence/saved_match_keys.h"
#include "platform/engine.h"
#include "screens/audio_players.h"
#include "screens/first_start_language.h"
#include "screens/seat_names.h"
#include "screens/settings_menu.h"

namespace homeward {

namespace {

// The seat-kind cycle. It keeps at least one seat played on the device (the only pc seat stays
// pc) and at least two seats in the match (an ai seat drops out only while three or more take
// part). A kind the game never writes comes back as pc, so the seat can be played again.
int NextPlayerType(int current, int pcsCount, int aisCount) {
  // Both counts include the seat being stepped. With one pc and two ai seats, an ai seat goes to
  // none, since 1 + 2 is 3; with one pc and one ai it goes back to pc instead, since a drop would
  // leave one seat.
  switch (current) {
    case Core::pc:
      return pcsCount > 1 ? Core::ai : Core::pc;
    case Core::ai:
      return pcsCount >= 1 && pcsCount + aisCount >= 3 ? Core::none : Core::pc;
    default:
      return Core::pc;
  }
}

// How long a name field's notice stays: long enough to read a few words.
constexpr double kNameNoticeSeconds = 2.0;
// An empty seat's name field is drawn at this share of its opacity.
constexpr float kEmptySeatFade = 0.45F;

}  // namespace

void MainMenu::Fields(FieldVisitor& visitor) {
  visitor.Objects("buttons", buttons);
  visitor.Object("playText", playText);
  visitor.Object("continueText", continueText);
  visitor.Object("newGameText", newGameText);
  visitor.Object("quitText", quitText);
  visitor.Object("yesText", yesText);
  visitor.Object("noText", noText);
  visitor.Object("newGameQuestion", newGameQuestion);
  visitor.Object("newGameYesText", newGameYesText);
  visitor.Object("newGameNoText", newGameNoText);
  visitor.Objects("inputFields", inputFields);
  visitor.Objects("playerTypeButton", playerTypeButton);
  visitor.Objects("noneButton", noneButton);
  visitor.Object("playButton", playButton);
  visitor.Object("_settingsButton", _settingsButton);
  visitor.Sprite("pcSprite", pcSprite);
  visitor.Sprite("aiSprite", aiSprite);
  visitor.Clip("menuClickClip", menuClickClip);
  visitor.Clip("gameStartClip", gameStartClip);
  visitor.Object("IField1", IField1);
  visitor.Object("IField2", IField2);
  visitor.Object("IField3", IField3);
  visitor.Object("IField4", IField4);
  visitor.Object("continueButton", continueButton);
  visitor.Object("newGameButton", newGameButton);
  visitor.Object("screenBlackout", screenBlackout);
  visitor.Objects("menuAnimators", menuAnimators);
  visitor.Objects("kindTexts", kindTexts);
  visitor.Objects("noneTexts", noneTexts);
  visitor.Objects("strengthLines", strengthLines);
  visitor.Objects("strengthPips", strengthPips);
  visitor.Objects("strengthTexts", strengthTexts);
  visitor.Sprites("strengthSprites", strengthSprites);
  visitor.Objects("nameNotices", nameNotices);
  visitor.Bind("PlayButton", [this](const HandlerArg&) { PlayButton(); });
  visitor.Bind("ContinueButton", [this](const HandlerArg&) { ContinueButton(); });
  visitor.Bind("NewGameButton", [this](const HandlerArg&) { NewGameButton(); });
  visitor.Bind("SettingsButton", [this](const HandlerArg&) { SettingsButton(); });
  visitor.Bind("RulesButton", [this](const HandlerArg&) { RulesButton(); });
  visitor.Bind("OnlineButton", [this](const HandlerArg&) { OnlineButton(); });
  visitor.Bind("PlayerTypeButton", [this](const HandlerArg& a) { PlayerTypeButton(a.Int()); });
  visitor.Bind("QuitYes", [this](const HandlerArg&) { QuitYes(); });
  visitor.Bind("QuitNo", [this](const HandlerArg&) { QuitNo(); });
  visitor.Bind("NewGameYes", [this](const HandlerArg&) { NewGameYes(); });
  visitor.Bind("NewGameNo", [this](const HandlerArg&) { NewGameNo(); });
}

void MainMenu::Awake() {
  // Every entrance comes from the same side, chosen afresh each time the menu opens.
  const bool fromRight = engine().Rand().Range(0, 2) == 0;
  // Objects that are inactive, have no animator or have it disabled are passed over; the null test
  // has to come before Enabled.
  for (const ObjectRef& object : menuAnimators) {
    Animator* animator = object->animator();
    if (object->ActiveInHierarchy() && animator != nullptr && animator->Enabled()) {
      animator->SetBool("fromRight", fromRight);
    }
  }

  PreferenceStore& prefs = engine().Prefs();
  // The index goes straight into _languages, which has seven entries, so either source must give 0
  // to 6.
  currentLanguage =
      HasStoredLanguage(prefs) ? StoredLanguageIndex(prefs) : ChooseFirstStartLanguage();
  LocalizationManager::i().init(_languages[static_cast<size_t>(currentLanguage)]);

  music = engine().Find("Music");
  sound = engine().Find("Sound");
  // Both players are set from the store at each opening, so a change made on the settings screen
  // holds here too.
  SwitchMusic(music, SwitchOnAtOpen(prefs, kMusicKey));
  SwitchSound(sound, SwitchOnAtOpen(prefs, kSoundKey));
}

void MainMenu::Start() {
  const PreferenceStore& prefs = engine().Prefs();
  computerLevel = StoredComputerLevel(prefs);
  for (int seat = 0; seat < kSeatCount; ++seat) {
    TextInput& field = *inputFields[static_cast<size_t>(seat)]->input();
    field.SetText(OwnPlayerName(prefs, seat));
    field.SetHint(DefaultPlayerName(seat));
    refusals[static_cast<size_t>(seat)] =
        field.Refused().Connect([this, seat](TextRefusal why) { ShowNameNotice(seat, why); });
  }
  const LocalizationManager& texts = LocalizationManager::i();
  playText->text()->SetText(texts.GetText("PLAY"));
  continueText->text()->SetText(texts.GetText("Continue"));
  newGameText->text()->SetText(texts.GetText("New_game"));
  quitText->text()->SetText(texts.GetText("quit"));
  noText->text()->SetText(texts.GetText("no"));
  yesText->text()->SetText(texts.GetText("yes"));
  newGameQuestion->text()->SetText(texts.GetText("New_game_confirm"));
  newGameNoText->text()->SetText(texts.GetText("no"));
  newGameYesText->text()->SetText(texts.GetText("yes"));
  playerTypes = MenuPlayerTypes(prefs);
  SetMenuLayout(HasSavedMatch(prefs));
  for (int seat = 0; seat < kSeatCount; ++seat) SetPlayerTypeButtonImage(seat);
  CountPlayerTypes();
  // A game that stopped in a room goes back to it: the online screen takes the room up.
  if (room != nullptr && room->FirstLookAtStore() && StoredRoom(prefs)) {
    engine().LoadScreen("online");
  }
}

void MainMenu::Update() {
  if (!engine().BackKeyDown()) return;
  if (showingQuitDialog) {
    QuitNo();
  } else if (showingNewGameDialog) {
    NewGameNo();
  } else if (engine().InPage()) {
    LeavePage();
  } else {
    PlayClick();
    ShowQuitDialog();
  }
}

// In a browser quitting would leave a dead page: the back key leaves the game as a page is left,
// back to where the player came from, with the roster stored as for every way out of the menu
// and the saved match kept for the next visit.
void MainMenu::LeavePage() {
  SavePlayerTypes();
  ManageNameSaves();
  engine().LeavePage();
}

// Closing the window is one more way out of the menu.
void MainMenu::OnApplicationQuit() {
  SavePlayerTypes();
  ManageNameSaves();
}

void MainMenu::SetMenuLayout(bool hasSave) {
  // Names cannot be edited while a match is saved: the saved match keeps the names it began with,
  // which the menu shows so that the players can tell whose match it is.
  namesLocked = hasSave;
  playButton->SetActive(!hasSave);
  for (const ObjectRef& field : {IField1, IField2, IField3, IField4}) field->SetActive(true);
  for (int seat = 0; seat < kSeatCount; ++seat) ShowSeat(seat);
  continueButton->SetActive(hasSave);
  newGameButton->SetActive(hasSave);
}

void MainMenu::SetPlayerTypeButtonImage(int playerId) {
  const auto seat = static_cast<size_t>(playerId);
  GameObject& kindButton = *playerTypeButton[seat];
  const int type = playerTypes[seat];
  if (type == Core::pc || type == Core::ai) {
    noneButton[seat]->SetActive(false);
    kindButton.image()->SetSprite(type == Core::pc ? pcSprite.name : aiSprite.name);
    kindButton.image()->SetEnabled(true);
    kindButton.SetActive(true);
  } else if (type == Core::none) {
    kindButton.SetActive(false);
    noneButton[seat]->SetActive(true);
  }
  ShowSeat(playerId);
}

void MainMenu::ShowSeat(int playerId) {
  const auto seat = static_cast<size_t>(playerId);
  const int type = playerTypes[seat];
  const LocalizationManager& texts = LocalizationManager::i();
  kindTexts[seat]->text()->SetText(
      texts.GetText(type == Core::ai ? "Seat_computer" : "Seat_person"));
  noneTexts[seat]->text()->SetText(texts.GetText("Seat_empty"));
  const bool computer = type == Core::ai;
  if (computer) {
    strengthPips[seat]->image()->SetSprite(
        strengthSprites[static_cast<size_t>(computerLevel)].name);
    strengthTexts[seat]->text()->SetText(
        texts.GetText("computerLevel" + std::to_string(computerLevel)));
  }
  strengthLines[seat]->SetActive(computer && !nameNotices[seat]->ActiveSelf());
  // Nobody sits at an empty seat to be named: its field stays, faded, and takes no typing.
  GameObject& field = *inputFields[seat];
  const bool empty = type == Core::none;
  field.input()->SetInteractable(!namesLocked && !empty);
  field.image()->SetColor(empty ? Color{1.0F, 1.0F, 1.0F, kEmptySeatFade} : Color{});
}

// Counts afresh instead of adjusting, so the numbers cannot drift from playerTypes. Seats of kind
// none are in neither count: pc, ai, ai, none gives 1 and 2.
void MainMenu::CountPlayerTypes() {
  PCsCount = static_cast<int>(std::count(playerTypes.begin(), playerTypes.end(), Core::pc));
  AIsCount = static_cast<int>(std::count(playerTypes.begin(), playerTypes.end(), Core::ai));
}

// Steps one seat to its next kind, then shows, stores and recounts it. From pc, pc, ai, none,
// tapping the second seat gives ai (two pc seats), then none (1 + 2 is 3), then pc again.
void MainMenu::PlayerTypeButton(int playerId) {
  if (playerId < 0 || playerId >= kSeatCount) return;
  // A reference, so the assignment below changes the roster itself.
  int& type = playerTypes[static_cast<size_t>(playerId)];
  engine().LogDebug("PLAYER ID " + std::to_string(playerId));
  engine().LogDebug("PLAYER type before " + std::string(Core::PlayerTypeName(type)));
  type = NextPlayerType(type, PCsCount, AIsCount);
  engine().LogDebug("PLAYER type after " + std::string(Core::PlayerTypeName(type)));
  SetPlayerTypeButtonImage(playerId);
  StorePlayerType(engine().Prefs(), playerId, type);
  // Has to follow the change: with stale counts the next tap could turn the last pc seat into ai.
  CountPlayerTypes();
  PlayClick();
}

// Writes every seat, so kinds that were never tapped are stored as well.
void MainMenu::SavePlayerTypes() {
  for (int seat = 0; seat < kSeatCount; ++seat) {
    StorePlayerType(engine().Prefs(), seat, playerTypes[static_cast<size_t>(seat)]);
  }
}

// Reads the fields even when the continue layout hides them; they then still hold the names Start
// put there.
void MainMenu::ManageNameSaves() {
  for (int seat = 0; seat < kSeatCount; ++seat) {
    StorePlayerNameUnlessDefault(engine().Prefs(), seat,
                                 inputFields[static_cast<size_t>(seat)]->input()->Text());
  }
}

void MainMenu::DeleteGameSave() {
  DeleteGameSaveKeys(engine().Prefs());
}

void MainMenu::PlayButton() {
  // Locked before anything else, so that a second tap does not start the match again on the way
  // out.
  for (const ObjectRef& button : buttons) button->button()->SetInteractable(false);
  // The roster has to be in the store before the screen changes, since the match screen reads it
  // from there.
  SavePlayerTypes();
  ManageNameSaves();
  // The match screen has its own music; the next main menu brings a new player.
  if (AudioSource* source = PlayerSource(music)) source->Stop();
  engine().Destroy(engine().Find("Music"));
  // The start sound borrows the click player, so whatever it is playing is stopped before its clip
  // is replaced.
  if (AudioSource* source = PlayerSource(sound)) {
    source->Stop();
    source->SetClip(gameStartClip.name);
    // The music setting decides here, not the sound setting.
    if (GameStartSoundOn(engine().Prefs())) source->Play();
  }
  engine().LoadScreen("match");
}

// Joins the play path with the saved match left in the store. LoadScreen gets the same name either
// way, so nothing passed on tells a continued match from a fresh one. PlayButton stores the same
// roster once more.
void MainMenu::ContinueButton() {
  SavePlayerTypes();
  ManageNameSaves();
  PlayButton();
}

// The saved match goes only once the player has said so.
void MainMenu::NewGameButton() {
  PlayClick();
  ShowNewGameDialog(true);
}

// Stores the roster, drops the saved match and opens the menu again, so that Start picks its
// layout from the store as it now stands.
void MainMenu::NewGameYes() {
  SavePlayerTypes();
  ManageNameSaves();
  DeleteGameSave();
  engine().LoadScreen("menu");
}

void MainMenu::NewGameNo() {
  PlayClick();
  ShowNewGameDialog(false);
}

// Over the continue layout, which the dialog hides and gives back as the store has it.
void MainMenu::ShowNewGameDialog(bool shown) {
  showingNewGameDialog = shown;
  if (shown) {
    continueButton->SetActive(false);
    newGameButton->SetActive(false);
    // The question is written across the names, as the quit dialog's is.
    for (const ObjectRef& field : {IField1, IField2, IField3, IField4}) field->SetActive(false);
  } else {
    SetMenuLayout(HasSavedMatch(engine().Prefs()));
  }
  _settingsButton->button()->SetInteractable(!shown);
  screenBlackout->SetActive(shown);
  newGameQuestion->SetActive(shown);
  newGameNoText->Parent()->SetActive(shown);
  newGameYesText->Parent()->SetActive(shown);
}

void MainMenu::SettingsButton() {
  LeaveForSettings({});
}

void MainMenu::RulesButton() {
  LeaveForSettings(std::string(SettingsMenu::kRulesEntry));
}

void MainMenu::LeaveForSettings(std::string entry) {
  LeaveFor("settings", std::move(entry));
}

void MainMenu::OnlineButton() {
  LeaveFor("online", {});
}

void MainMenu::LeaveFor(std::string_view screen, std::string entry) {
  for (const ObjectRef& button : buttons) button->button()->SetInteractable(false);
  for (const ObjectRef& field : inputFields) field->input()->SetInteractable(false);
  PlayClick();
  SavePlayerTypes();
  ManageNameSaves();
  engine().LoadScreen(screen, std::move(entry));
}

// Hides the controls of both layouts without asking which one is up; HideQuitDialog finds the
// right one again from the store.
void MainMenu::ShowQuitDialog() {
  showingQuitDialog = true;
  playButton->SetActive(false);
  continueButton->SetActive(false);
  newGameButton->SetActive(false);
  for (const ObjectRef& field : {IField1, IField2, IField3, IField4}) field->SetActive(false);
  _settingsButton->button()->SetInteractable(false);
  screenBlackout->SetActive(true);
  quitText->SetActive(true);
  noText->Parent()->SetActive(true);
  yesText->Parent()->SetActive(true);
}

void MainMenu::QuitNo() {
  showingQuitDialog = false;
  PlayClick();
  HideQuitDialog();
}

void MainMenu::HideQuitDialog() {
  quitText->SetActive(false);
  noText->Parent()->SetActive(false);
  yesText->Parent()->SetActive(false);
  screenBlackout->SetActive(false);
  _settingsButton->button()->SetInteractable(true);
  SetMenuLayout(HasSavedMatch(engine().Prefs()));
}

// The roster is stored at once, while the quit follows 0.3 seconds later, so the menu is still
// running in between.
void MainMenu::QuitYes() {
  SavePlayerTypes();
  ManageNameSaves();
  StartSequence(WaitAndQuitApplication(0.3));
}

// A coroutine: it gives control back at the wait and goes on to Quit afterwards. The parameter is
// taken by value, so it outlives the caller's expression.
Sequence MainMenu::WaitAndQuitApplication(double seconds) {
  co_await Wait(seconds);
  engine().Quit();
}

void MainMenu::ShowNameNotice(int playerId, TextRefusal why) {
  const auto seat = static_cast<size_t>(playerId);
  const char* id = why == TextRefusal::Limit ? "Name_full" : "Name_undrawable";
  nameNotices[seat]->text()->SetText(LocalizationManager::i().GetText(id));
  nameNotices[seat]->SetActive(true);
  strengthLines[seat]->SetActive(false);
  StartSequence(HideNameNotice(playerId, ++noticeSerials[seat]));
}

Sequence MainMenu::HideNameNotice(int playerId, int serial) {
  co_await Wait(kNameNoticeSeconds);
  const auto seat = static_cast<size_t>(playerId);
  if (noticeSerials[seat] != serial) co_return;
  nameNotices[seat]->SetActive(false);
  ShowSeat(playerId);
}

void MainMenu::PlayClick() {
  // The namespace is needed: a bare PlayClick would find this member, which takes no arguments,
  // and hide the free function.
  homeward::PlayClick(sound, menuClickClip);
}

// Seat kinds go out as their plain numbers, in seat order.
void MainMenu::Dump(nlohmann::json& out) const {
  nlohmann::json kinds = nlohmann::json::array();
  for (int type : playerTypes) kinds.push_back(type);
  out["playerTypes"] = std::move(kinds);
  out["PCsCount"] = PCsCount;
  out["AIsCount"] = AIsCount;
  out["currentLanguage"] = currentLanguage;
  out["_languages"] = _languages;
  out["showingQuitDialog"] = showingQuitDialog;
  out["showingNewGameDialog"] = showingNewGameDialog;
  out["music"] = PlayerJson(music);
  out["sound"] = PlayerJson(sound);
  out["timeScale"] = engine().Clock().TimeScale();
}

}  // namespace homeward
