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
  online = Online();
  if (online) {
    // The room's match is a new one by the standard rules, whatever this device has saved or
    // set; its computers play at the room's level and at the room's pace.
    variant = rules::MatchVariant();
    computerLevels.fill(room->StartedEvent()->level);
    autoMove = OptionOn(prefs, kAutoMoveKey);
    fastComputer = false;
    currentLanguage = StoredLanguageIndex(prefs);
    LocalizationManager::i().init(Core::_languages[static_cast<size_t>(currentLanguage)]);
    for (const ObjectRef& line : noMoveTexts) {
      line->text()->SetText(LocalizationManager::i().GetText("No_move"));
    }
    sound = engine().Find("Sound");
    return;
  }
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
  // A match goes on by the rules it began with, whatever the settings say by now.
  variant = isNewGame ? ChosenMatchVariant(prefs) : savedMatch->variant;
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
  SetupVariant(isNewGame);
  if (!isNewGame) PlaceRestoredTokens();
  currentPlayer = 0;
  SetCurrentPlayer(isNewGame);
  turn.seat = currentPlayer;
  if (online) {
    SetupRoom();
    return;
  }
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
  if (online) {
    for (int s = 0; s < numberOfPlayers; ++s) {
      const net::SeatKind kind = room->StartedEvent()->kinds[s];
      playerTypes[s] = kind == net::SeatKind::Computer ? Core::ai
                       : kind == net::SeatKind::Empty  ? Core::none
                                                       : Core::pc;
    }
    turn.inPlay = InPlay();
    return;
  }
  playerTypes = MatchPlayerTypes(engine().Prefs());
  // A roster with nobody in play would leave the turn to no one.
  if (std::all_of(playerTypes.begin(), playerTypes.end(),
                  [](int type) { return type == Core::none; })) {
    playerTypes[0] = Core::pc;
  }
  turn.inPlay = InPlay();
}

// The tokens a seat does not play leave the board for the whole match. A new match with one
// token out begins with each seat's first token on its start field, placed there at once as a
// resumed match places its tokens.
void Game::SetupVariant(bool isNewGame) {
  for (int s = 0; s < numberOfPlayers; ++s) {
    for (int t = variant.TokensPerSeat(); t < tokensPerPlayer; ++t) {
      tokenParents[s]->Child(t)->SetActive(false);
    }
  }
  if (!isNewGame) return;
  turn.position = rules::StartingPosition(variant, turn.inPlay, turn.position.TrackLength());
  if (variant.oneTokenOut) PlaceRestoredTokens();
}

void Game::SetCurrentPlayer(bool isNewGame) {
  if (online) {
    currentPlayer = room->StartedEvent()->first;
    return;
  }
  if (!isNewGame) {
    currentPlayer = savedMatch->currentPlayer;
    return;
  }
  if (playerTypes[0] != Core::pc) currentPlayer = GetStartPlayer(0);
}

}  // namespace homeward
