#include <algorithm>

#include "core/core.h"
#include "localization/localization_manager.h"
#include "match/game.h"
#include "persistence/settings_keys.h"
#include "platform/engine.h"

namespace homeward {

void Game::Awake() {
  numberOfRoundsWithoutSix = {};
  isNewGame = !engine().Prefs().HasKey("diceSave");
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
  currentPlayer = 0;
  SetCurrentPlayer(isNewGame);
  for (int s = 0; s < numberOfPlayers; ++s) {
    if (!isNewGame || s != currentPlayer) TurnOffPlayer(s);
  }
  // For a person's seat this is the blinking, tappable dice; a roster without any person's
  // seat begins with a computer, which then throws by itself.
  if (isNewGame) TurnOnPlayer(currentPlayer);
  SetTokensInteractable(currentPlayer, false);
}

void Game::SetupDiceNumbers(bool isNewGame) {
  if (!isNewGame) return;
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
  if (isNewGame) finishedTokenCount = {};
}

void Game::SetCurrentPlayer(bool isNewGame) {
  if (isNewGame && playerTypes[0] != Core::pc) currentPlayer = GetStartPlayer(0);
}

}  // namespace homeward
