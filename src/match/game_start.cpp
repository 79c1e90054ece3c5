#include <algorithm>

#include "core/core.h"
#include "localization/localization_manager.h"
#include "match/game.h"
#include "persistence/saved_match_keys.h"
#include "persistence/settings_keys.h"
#include "platform/engine.h"

namespace homeward {

void Game::Awake() {
  turn = rules::TurnState();
  PreferenceStore& prefs = engine().Prefs();
  isNewGame = !HasSavedMatch(prefs);
  if (!isNewGame) {
    std::string problem;
    savedMatch = ReadSavedMatch(prefs, static_cast<int>(fieldPositionsTFs.size()), pStart, problem);
    if (!savedMatch) {
      engine().Log("The saved match cannot be resumed (" + problem + "); a new match starts.");
      DeleteGameSave();
      isNewGame = true;
    }
  }
  computerLevels.fill(StoredComputerLevel(prefs));
  autoMove = OptionOn(prefs, kAutoMoveKey);
  fastComputer = OptionOn(prefs, kFastComputerKey);
  currentLanguage = StoredLanguageIndex(prefs);
  LocalizationManager::i().init(Core::_languages[static_cast<size_t>(currentLanguage)]);
  for (const ObjectRef& line : noMoveTexts) {
    line->text()->SetText(LocalizationManager::i().GetText("No_move"));
  }
  sound = engine().Find("Sound");
}

void Game::Start() {
  SetupDiceNumbers(isNewGame);
  SetupFieldPositions();
  SetupHomePositions();
  Setup_pStartMulti();
  SetupTokens(isNewGame);
  SetupPlayers(isNewGame);
  if (!isNewGame) PlaceRestoredTokens();
  currentPlayer = 0;
  SetCurrentPlayer(isNewGame);
  turn.seat = currentPlayer;
  for (int s = 0; s < numberOfPlayers; ++s) {
    if (!isNewGame || s != currentPlayer) TurnOffPlayer(s);
  }
  // For a person's seat this is the blinking, tappable dice; a roster without any person's
  // seat begins with a computer, which then throws by itself.
  if (isNewGame) {
    TurnOnPlayer(currentPlayer);
  } else {
    GiveResumedTurn();
  }
  CueTurn(currentPlayer);
  SetTokensInteractable(currentPlayer, false);
  if (!isNewGame) ShowRestoredCounters();
}

void Game::SetupDiceNumbers(bool isNewGame) {
  if (!isNewGame) {
    diceSave = savedMatch->diceSave;
    ShowSavedDice();
    return;
  }
  diceSave = 0;
  for (int s = 0; s < numberOfPlayers; ++s) diceSave = diceSave * 10 + engine().Rand().Range(1, 7);
}

// The finished counts are the board's own, read with the tokens.
void Game::SetupPlayers(bool) {
  playerTypes = MatchPlayerTypes(engine().Prefs());
  // A roster with nobody in play would leave the turn to no one.
  if (std::all_of(playerTypes.begin(), playerTypes.end(),
                  [](int type) { return type == Core::none; })) {
    playerTypes[0] = Core::pc;
  }
  turn.inPlay = InPlay();
}

void Game::SetCurrentPlayer(bool isNewGame) {
  if (!isNewGame) {
    currentPlayer = savedMatch->currentPlayer;
    return;
  }
  if (playerTypes[0] != Core::pc) currentPlayer = GetStartPlayer(0);
}

}  // namespace homeward
