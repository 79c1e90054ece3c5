#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "match/game.h"
#include "persistence/settings_keys.h"
#include "platform/behaviour.h"
#include "platform/object_ref.h"
#include "platform/signal.h"
#include "platform/vector2.h"
#include "screens/rules_book.h"

namespace homeward {

// The overlay of the match screen, beside the board that `Game` runs: the seat names (seats
// nobody plays are hidden), the match music, the pause with its music and sound switches and
// the way home, the rules, and the winner window. Pausing and the winner window stop the game
// clock, so the whole match stands still under them while the overlay's own buttons still answer;
// every way back to the main menu starts the clock again first; the winner window also offers the
// next match with the same seats. One object on the match screen owns it; it hears of the match's
// end from the match engine, which knows nothing of it.
class GameUI final : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "GameUI";
  [[nodiscard]] std::string_view TypeName() const override { return kTypeName; }
  void Fields(FieldVisitor& visitor) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  [[nodiscard]] std::string_view DumpName() const override { return "overlay"; }
  void Dump(nlohmann::json& out) const override;

  void PauseButton();
  void UnPause();
  void BlackoutButton();
  void QuitButton();
  void WinnerWindowClick();
  // Over the winner window: a new match with the same seats and names.
  void PlayAgainButton();
  void MusicButton();
  void SoundButton();
  // The pause's way to the rules, which open over it, and back.
  void RulesButton();
  void CloseRules();
  // Shown when the match engine tells that a seat has won.
  void ShowWinnerScreen(int winnerIndex);

  [[nodiscard]] const PlayerTypes& GetPlayerTypes() const { return playerType; }

 private:
  void SetupNamesAndPlayerTypes();
  void SetPauseUI(bool active);
  void PlayClick();
  void BackToMenu();

  // What the layout provides.
  std::vector<ObjectRef> nameTexts;
  std::vector<ObjectRef> pRects;
  std::vector<ObjectRef> tokenParents;
  ObjectRef screenBlackout;
  ObjectRef pauseTextTf;
  ObjectRef musicButton;
  ObjectRef soundButton;
  ObjectRef homeButton;
  ObjectRef pausePlayButton;
  ObjectRef quenzoLogo;
  ObjectRef rulesButton;
  BehaviourRef<RulesBook> rules;
  ObjectRef pauseText;
  ObjectRef musicImg;
  ObjectRef soundImg;
  SpriteName musicSprite;
  SpriteName musicOffSprite;
  SpriteName soundSprite;
  SpriteName soundOffSprite;
  ObjectRef winnerWindow;
  ObjectRef winnerNameText;
  ObjectRef winsText;
  ObjectRef winnerNameText_;
  ObjectRef winsText_;
  // The button under the winner window that starts the next match, and its label.
  ObjectRef playAgainButton;
  ObjectRef playAgainText;
  Color yellow;
  Color green;
  Color red;
  Color blue;
  ObjectRef music;
  // The match's own voice for the turn cue, which follows the sound switch as the sound player
  // does.
  ObjectRef turnCue;
  ClipName menuClickClip;
  BehaviourRef<Game> game;

  // Set while the screen runs.
  PlayerTypes playerType{};
  int currentLanguage = 0;
  bool isPaused = false;
  bool winnerShown = false;
  // Looked up by name, since the sound player may be one that survives screen loads.
  ObjectRef sound;
  std::string clipBeforePause;
  Signal<int>::Connection matchWon;
};

}  // namespace homeward
