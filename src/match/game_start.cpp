#include <algorithm>

#include "core/core.h"
#include "localization/localization_manager.h"
#include "match/game.h"
#include "persistence/saved_match_keys.h"
#include "persistence/settings_keys.h"
#include "platform/engine.h"

namespace homeward {

void Game::Awake() {
  numberOfRoundsWithoutSix = {};
  isNewGame = !HasSavedMatch(engine().Prefs()) || !SavedMatchIsSound();
  currentLanguage = StoredLanguageIndex(engine().Prefs());
  LocalizationManager::i().init(Core::_languages[static_cast<size_t>(currentLanguage)]);
  sound = engine().Find("Sound");
}

void Game::Start() {
  SetupDiceNumbers(isNewGame);
  SetupFieldPositions();
  SetupHomePositions();
  Setup_pStartMulti();
  SetupTokens(isNewGame);
  if (isNewGame) SetupTokensOnStartPositions();
  SetupPlayers(isNewGame);
  if (!isNewGame) PlaceRestoredTokens();
  currentPlayer = 0;
  SetCurrentPlayer(isNewGame);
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
  SetTokensInteractable(currentPlayer, false);
  if (!isNewGame) ShowRestoredCounters();
}

void Game::SetupDiceNumbers(bool isNewGame) {
  if (!isNewGame) {
    diceSave = engine().Prefs().GetInt(kDiceSaveKey);
    ShowSavedDice();
    return;
  }
  diceSave = 0;
  for (int s = 0; s < numberOfPlayers; ++s) diceSave = diceSave * 10 + engine().Rand().Range(1, 7);
}

void Game::SetupPlayers(bool isNewGame) {
  playerTypes = MatchPlayerTypes(engine().Prefs());
  // A roster with nobody in play would leave the turn to no one.
  if (std::all_of(playerTypes.begin(), playerTypes.end(),
                  [](int type) { return type == Core::none; })) {
    playerTypes[0] = Core::pc;
  }
  for (int s = 0; s < numberOfPlayers; ++s) {
    finishedTokenCount[s] = isNewGame ? 0 : LoadFinishedTokenCountSave(s);
  }
}

void Game::SetCurrentPlayer(bool isNewGame) {
  if (!isNewGame) {
    currentPlayer = engine().Prefs().GetInt(kCurrentPlayerKey);
    return;
  }
  if (playerTypes[0] != Core::pc) currentPlayer = GetStartPlayer(0);
}

}  // namespace homeward
