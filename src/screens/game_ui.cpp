#include "screens/game_ui.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

#include "core/core.h"
#include "localization/localization_manager.h"
#include "persistence/saved_match_keys.h"
#include "platform/engine.h"
#include "screens/audio_players.h"
#include "screens/seat_names.h"

namespace homeward {

namespace {

// The seat kinds as the match engine plays them: a kind the game never writes plays as a
// person's seat, and a roster with nobody in play gives the first seat to a person, so that the
// seat the engine hands the turn to keeps its panel and dice on screen.
PlayerTypes KindsInPlay(PlayerTypes stored) {
  for (int& kind : stored) {
    if (kind < Core::pc || kind > Core::none) kind = Core::pc;
  }
  if (std::all_of(stored.begin(), stored.end(), [](int kind) { return kind == Core::none; })) {
    stored[0] = Core::pc;
  }
  return stored;
}

}  // namespace

void GameUI::Fields(FieldVisitor& visitor) {
  visitor.Objects("nameTexts", nameTexts);
  visitor.Objects("pRects", pRects);
  visitor.Objects("tokenParents", tokenParents);
  visitor.Object("screenBlackout", screenBlackout);
  visitor.Object("pauseTextTf", pauseTextTf);
  visitor.Object("musicButton", musicButton);
  visitor.Object("soundButton", soundButton);
  visitor.Object("homeButton", homeButton);
  visitor.Object("pausePlayButton", pausePlayButton);
  visitor.Object("quenzoLogo", quenzoLogo);
  visitor.Object("rulesButton", rulesButton);
  visitor.Reference("rules", rules);
  visitor.Object("pauseText", pauseText);
  visitor.Object("musicImg", musicImg);
  visitor.Object("soundImg", soundImg);
  visitor.Sprite("musicSprite", musicSprite);
  visitor.Sprite("musicOffSprite", musicOffSprite);
  visitor.Sprite("soundSprite", soundSprite);
  visitor.Sprite("soundOffSprite", soundOffSprite);
  visitor.Object("winnerWindow", winnerWindow);
  visitor.Object("winnerNameText", winnerNameText);
  visitor.Object("winsText", winsText);
  visitor.Object("winnerNameText_", winnerNameText_);
  visitor.Object("winsText_", winsText_);
  visitor.Object("playAgainButton", playAgainButton);
  visitor.Object("playAgainText", playAgainText);
  visitor.Colour("yellow", yellow);
  visitor.Colour("green", green);
  visitor.Colour("red", red);
  visitor.Colour("blue", blue);
  visitor.Object("music", music);
  visitor.Object("turnCue", turnCue);
  visitor.Clip("menuClickClip", menuClickClip);
  visitor.Reference("game", game);
  visitor.Bind("PauseButton", [this](const HandlerArg&) { PauseButton(); });
  visitor.Bind("UnPause", [this](const HandlerArg&) { UnPause(); });
  visitor.Bind("BlackoutButton", [this](const HandlerArg&) { BlackoutButton(); });
  visitor.Bind("QuitButton", [this](const HandlerArg&) { QuitButton(); });
  visitor.Bind("WinnerWindowClick", [this](const HandlerArg&) { WinnerWindowClick(); });
  visitor.Bind("PlayAgainButton", [this](const HandlerArg&) { PlayAgainButton(); });
  visitor.Bind("MusicButton", [this](const HandlerArg&) { MusicButton(); });
  visitor.Bind("SoundButton", [this](const HandlerArg&) { SoundButton(); });
  visitor.Bind("RulesButton", [this](const HandlerArg&) { RulesButton(); });
  visitor.Bind("CloseRules", [this](const HandlerArg&) { CloseRules(); });
}

void GameUI::Awake() {
  const PreferenceStore& prefs = engine().Prefs();
  currentLanguage = StoredLanguageIndex(prefs);
  LocalizationManager::i().init(Core::_languages[static_cast<size_t>(currentLanguage)]);
  SetupNamesAndPlayerTypes();
  const LocalizationManager& table = LocalizationManager::i();
  pauseText->text()->SetText(table.GetText("Pause"));
  winsText_->text()->SetText(table.GetText("wins"));
  playAgainText->text()->SetText(table.GetText("Play_again"));
  rules->Translate();
  SwitchMusic(music, SwitchOnAtOpen(prefs, kMusicKey));
  sound = engine().Find("Sound");
  SwitchSound(sound, SwitchOnAtOpen(prefs, kSoundKey));
  SwitchSound(turnCue, SwitchOnAtOpen(prefs, kSoundKey));
  matchWon = game->MatchWon().Connect([this](int winner) { ShowWinnerScreen(winner); });
}

// A room's seats are those of its start, named as the devices that hold them named them.
void GameUI::SetupNamesAndPlayerTypes() {
  const PreferenceStore& prefs = engine().Prefs();
  const net::Event* room = game->Online() ? game->RoomStart() : nullptr;
  playerType = KindsInPlay(MatchPlayerTypes(prefs));
  if (room != nullptr) {
    for (int s = 0; s < kSeatCount; ++s) {
      const net::SeatKind kind = room->kinds[static_cast<size_t>(s)];
      playerType[static_cast<size_t>(s)] = kind == net::SeatKind::Computer ? Core::ai
                                           : kind == net::SeatKind::Empty  ? Core::none
                                                                           : Core::pc;
    }
  }
  for (int s = 0; s < kSeatCount; ++s) {
    const auto seat = static_cast<size_t>(s);
    if (playerType[seat] == Core::none) {
      nameTexts[seat]->text()->SetText("");
      pRects[seat]->SetActive(false);
      tokenParents[seat]->SetActive(false);
      continue;
    }
    const std::string& roomName = room != nullptr ? room->names[seat] : std::string();
    nameTexts[seat]->text()->SetText(room == nullptr         ? PlayerName(prefs, s)
                                     : IsBlankName(roomName) ? DefaultPlayerName(s)
                                                             : roomName);
    if (!pRects[seat]->ActiveSelf()) {
      pRects[seat]->SetActive(true);
      tokenParents[seat]->SetActive(true);
    }
  }
}

void GameUI::Start() {
  const PreferenceStore& prefs = engine().Prefs();
  ShowSwitch(prefs, {kMusicKey, music, musicImg, musicSprite, musicOffSprite});
  ShowSwitch(prefs, {kSoundKey, sound, soundImg, soundSprite, soundOffSprite});
}

void GameUI::Update() {
  if (!engine().BackKeyDown()) return;
  if (rules->IsOpen()) {
    CloseRules();
  } else if (isPaused) {
    UnPause();
  } else {
    PauseButton();
  }
}

void GameUI::OnApplicationFocus(bool hasFocus) {
  // Coming back leaves the game paused until the player resumes it. A room's match goes on for
  // the others whatever this device does.
  if (!hasFocus && !isPaused && !game->Online()) PauseButton();
}

void GameUI::SetPauseUI(bool active) {
  for (const ObjectRef& object : {screenBlackout, pauseTextTf, musicButton, soundButton, homeButton,
                                  pausePlayButton, quenzoLogo, rulesButton}) {
    object->SetActive(active);
  }
  // A pause over the winner window would lay its switches over the button to play again.
  if (winnerShown && !game->Online()) playAgainButton->SetActive(!active);
}

void GameUI::PauseButton() {
  const AudioSource* source = PlayerSource(sound);
  clipBeforePause = source != nullptr ? source->Clip() : std::string();
  SetPauseUI(true);
  PlayClick();
  isPaused = true;
  // A room's match cannot stop for one device: the board goes on under the pause.
  if (!game->Online()) engine().SetTimeScale(0.0F);
}

void GameUI::UnPause() {
  SetPauseUI(false);
  PlayClick();
  // Not played: a step under way plays the source's clip again at its next step, so the move
  // goes on with its own sound.
  if (AudioSource* source = PlayerSource(sound)) source->SetClip(clipBeforePause);
  isPaused = false;
  // A pause opened over the winner window gives back the window's stopped clock: the match
  // behind it is over.
  engine().SetTimeScale(winnerShown ? 0.0F : game->Pace());
}

void GameUI::BlackoutButton() {
  // The rules lie over it and are closed by their own button.
  if (rules->IsOpen()) return;
  // Without a pause the blackout lies under the winner window and leads home as well.
  if (isPaused) {
    UnPause();
  } else {
    BackToMenu();
  }
}

void GameUI::QuitButton() {
  // The saved match stays as the match engine last wrote it, for the main menu to continue.
  PlayClick();
  BackToMenu();
}

void GameUI::WinnerWindowClick() {
  BackToMenu();
}

// The saved match went with the win and the seats and names are still stored as the menu left
// them, so the match screen opened afresh begins a new match with the same roster.
void GameUI::PlayAgainButton() {
  PlayClick();
  // Should a saved match still be there, it is not this one to continue.
  DeleteGameSaveKeys(engine().Prefs());
  engine().SetTimeScale(1.0F);
  engine().LoadScreen("match");
}

void GameUI::BackToMenu() {
  // A room stays this device's to come back to until its match is over.
  game->LeaveRoomBoard();
  // The menu's own waits and animations need a running clock.
  engine().SetTimeScale(1.0F);
  engine().LoadScreen("menu");
}

void GameUI::MusicButton() {
  FlipSwitch(engine().Prefs(), {kMusicKey, music, musicImg, musicSprite, musicOffSprite});
  PlayClick();
}

void GameUI::SoundButton() {
  FlipSwitch(engine().Prefs(), {kSoundKey, sound, soundImg, soundSprite, soundOffSprite});
  SwitchSound(turnCue, SwitchIsOn(engine().Prefs(), kSoundKey));
  // Switching sounds off makes this click silent.
  PlayClick();
}

// The rules stand over the blackout in the pause's place, the match still stopped under them.
void GameUI::RulesButton() {
  PlayClick();
  for (const ObjectRef& object : {pauseTextTf, musicButton, soundButton, homeButton,
                                  pausePlayButton, quenzoLogo, rulesButton}) {
    object->SetActive(false);
  }
  rules->Open();
}

void GameUI::CloseRules() {
  PlayClick();
  rules->Close();
  SetPauseUI(true);
}

void GameUI::ShowWinnerScreen(int winnerIndex) {
  const Color colour = winnerIndex == 0   ? yellow
                       : winnerIndex == 1 ? green
                       : winnerIndex == 2 ? red
                                          : blue;
  winnerNameText_->text()->SetColor(colour);
  winsText_->text()->SetColor(colour);
  const bool seated = winnerIndex >= 0 && winnerIndex < static_cast<int>(nameTexts.size());
  winnerNameText_->text()->SetText(
      seated ? nameTexts[static_cast<size_t>(winnerIndex)]->text()->Text() : std::string());
  for (const ObjectRef& object :
       {screenBlackout, winnerWindow, winnerNameText, winsText, playAgainButton}) {
    object->SetActive(true);
  }
  // A room's next match is hosted afresh.
  if (game->Online()) playAgainButton->SetActive(false);
  winnerShown = true;
  engine().SetTimeScale(0.0F);
}

void GameUI::PlayClick() {
  homeward::PlayClick(sound, menuClickClip);
}

void GameUI::Dump(nlohmann::json& out) const {
  out["playerType"] = playerType;
  out["currentLanguage"] = currentLanguage;
  out["isPaused"] = isPaused;
  out["winnerShown"] = winnerShown;
  out["sound"] = PlayerJson(sound);
  out["music"] = PlayerJson(music);
  out["turnCue"] = PlayerJson(turnCue);
  out["clipBeforePause"] = clipBeforePause;
  out["timeScale"] = engine().Clock().TimeScale();
}

}  // namespace homeward
