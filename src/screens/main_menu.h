#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/core.h"
#include "net/room_client.h"
#include "persistence/settings_keys.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/signal.h"

namespace homeward {

// The controller of the first screen: the four seats (kind and name), play or continue and new
// game, which asks first since it throws the saved match away, the way to the settings screen
// and the quit dialog on the back key (in a browser the back key leaves the page instead). It
// also starts the menu music and makes the first-start language choice. Every way out of the
// menu stores the seat kinds and names first, so the match screen and the next menu read the
// roster as left. Each seat shows its kind in words, the computer's strength on a computer's
// seat, and its name: the one the players gave it, or the default name as the field's hint.
// Names are edited only for seats in play and while no match is saved; a field that took less
// than was typed says why for a moment. Its corner opposite the rules leads to the online
// rooms; a game restarted while this device was in a room goes straight back to it, once.
class MainMenu final : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "MainMenu";
  explicit MainMenu(net::RoomClient* room = nullptr) : room(room) {}
  [[nodiscard]] std::string_view TypeName() const override { return kTypeName; }
  void Fields(FieldVisitor& visitor) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;
  [[nodiscard]] std::string_view DumpName() const override { return "menu"; }
  void Dump(nlohmann::json& out) const override;

  void PlayButton();
  void ContinueButton();
  void NewGameButton();
  void SettingsButton();
  // The settings screen opened on its rules alone.
  void RulesButton();
  void OnlineButton();
  void PlayerTypeButton(int playerId);
  void QuitYes();
  void QuitNo();
  void NewGameYes();
  void NewGameNo();

 private:
  void SetMenuLayout(bool hasSave);
  void SetPlayerTypeButtonImage(int playerId);
  // The seat's kind in words, its strength line and whether its name may be edited.
  void ShowSeat(int playerId);
  void CountPlayerTypes();
  void ShowNameNotice(int playerId, TextRefusal why);
  Sequence HideNameNotice(int playerId, int serial);
  void ShowQuitDialog();
  void LeavePage();
  void HideQuitDialog();
  void ShowNewGameDialog(bool shown);
  void SavePlayerTypes();
  void ManageNameSaves();
  void DeleteGameSave();
  void PlayClick();
  void LeaveForSettings(std::string entry);
  void LeaveFor(std::string_view screen, std::string entry);
  Sequence WaitAndQuitApplication(double seconds);

  std::vector<ObjectRef> buttons;
  ObjectRef playText;
  ObjectRef continueText;
  ObjectRef newGameText;
  ObjectRef quitText;
  ObjectRef yesText;
  ObjectRef noText;
  // The question before a new game throws the saved match away, and the labels of its answers;
  // the objects shown and hidden with the answers are the labels' buttons.
  ObjectRef newGameQuestion;
  ObjectRef newGameYesText;
  ObjectRef newGameNoText;
  std::vector<ObjectRef> inputFields;
  std::vector<ObjectRef> playerTypeButton;
  std::vector<ObjectRef> noneButton;
  ObjectRef playButton;
  ObjectRef _settingsButton;
  SpriteName pcSprite;
  SpriteName aiSprite;
  ClipName menuClickClip;
  ClipName gameStartClip;
  ObjectRef IField1;
  ObjectRef IField2;
  ObjectRef IField3;
  ObjectRef IField4;
  ObjectRef continueButton;
  ObjectRef newGameButton;
  ObjectRef screenBlackout;
  std::vector<ObjectRef> menuAnimators;
  // Under each seat's kind button and its empty seat's button, the kind in words.
  std::vector<ObjectRef> kindTexts;
  std::vector<ObjectRef> noneTexts;
  // Under each name field: the computer's strength on a computer's seat (its pips and its name),
  // and the short word from the field that takes the strength's place for a moment.
  std::vector<ObjectRef> strengthLines;
  std::vector<ObjectRef> strengthPips;
  std::vector<ObjectRef> strengthTexts;
  std::vector<SpriteName> strengthSprites;
  std::vector<ObjectRef> nameNotices;

  PlayerTypes playerTypes{};
  int PCsCount = 0;
  int AIsCount = 0;
  int currentLanguage = 0;
  std::array<std::string_view, 7> _languages = Core::_languages;
  ObjectRef music;
  ObjectRef sound;
  bool showingQuitDialog = false;
  bool showingNewGameDialog = false;
  // A match is saved: its names are shown as they are and cannot be edited.
  bool namesLocked = false;
  int computerLevel = 0;
  // Counts each field's notices, so that only the last one's wait takes it away.
  std::array<int, kSeatCount> noticeSerials{};
  std::array<Signal<TextRefusal>::Connection, kSeatCount> refusals;
  // The game's room client; none where the game has no online rooms.
  net::RoomClient* room = nullptr;
};

}  // namespace homeward
