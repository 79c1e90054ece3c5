#include <cstdio>
#include <string>

#include "core/core.h"
#include "match/game.h"
#include "platform/engine.h"
#include "rules/computer.h"

namespace homeward {

namespace {

// `diceSave` keeps the last face of every seat as one decimal digit, seat 0 leftmost.
int WithDiceDigit(int diceSave, int playerId, int diceNumber) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04d", diceSave);
  digits[playerId] = static_cast<char>('0' + diceNumber);
  return std::stoi(digits);
}

}  // namespace

void Game::ThrowDice(int playerId) {
  for (int s = 0; s < numberOfPlayers; ++s) ShowNoMove(s, false);
  // Once the match is won a throw that a seat still gets is not heard: nothing of a turn sounds
  // after the win, and the winning move's own sounds play out.
  if (!finished) {
    AudioSource* source = sound->audio();
    source->Stop();
    source->SetClip(diceRollClip.name);
    source->Play();
  }
  Button* button = diceButtons[playerId]->button();
  if (button->Interactable()) button->SetInteractable(false);
  Animator* animator = diceAnimators[playerId]->animator();
  if (animator->GetBool("isBlinking")) animator->SetBool("isBlinking", false);
  StartSequence(DoDiceThrow(playerId));
}

Sequence Game::DoDiceThrow(int playerId) {
  const int threshold = engine().Rand().Range(rules::kSixThresholdLow, rules::kSixThresholdEnd);
  const bool forceSix = rules::SixIsForced(numberOfRoundsWithoutSix[playerId], threshold);
  if (forceSix) numberOfRoundsWithoutSix[playerId] = 0;
  if (finished) co_return;

  for (const SpriteName& frame : diceBetweenFrameSprites) {
    diceImage[playerId]->image()->SetSprite(frame.name);
    co_await Wait(0.075);
  }
  const int drawn = engine().Rand().Range(1, 7);
  diceNumber = forceSix ? 6 : drawn;
  numberOfRoundsWithoutSix[playerId] =
      rules::RoundsWithoutSixAfter(numberOfRoundsWithoutSix[playerId], diceNumber);
  diceSave = WithDiceDigit(diceSave, playerId, diceNumber);
  diceImage[playerId]->image()->SetSprite(diceNumberSprites[diceNumber - 1].name);

  const rules::TokenList movable = GetMovableTokens(playerId);
  if (!movable.Empty()) {
    for (int s = 0; s < numberOfPlayers; ++s) {
      for (int t = 0; t < tokensPerPlayer; ++t) {
        const bool lifted = s == playerId && movable.Contains(t);
        GetTokenCanvas(s, t)->SetSortingOrder(lifted ? 2 : 1);
      }
    }
    if (playerTypes[playerId] == Core::ai) {
      const int token = rules::ChooseToken(computerLevels[playerId], board, playerId, diceNumber,
                                           movable, InPlay(), engine().Rand());
      StartSequence(AITokenClick(playerId, token, 0.33));
    } else if (MovesByItself(playerId, movable)) {
      // Nothing to choose: the token goes as a computer's pick does, unmarked.
      StartSequence(AITokenClick(playerId, movable[0], 0.33));
    } else {
      for (int t : movable) {
        SetTokenAnimatingBlinking(playerId, t, true);
        SetTokenInteractable(playerId, t, true);
      }
    }
    co_return;
  }

  ShowNoMove(playerId, true);
  StackingIndication(static_cast<float>(diceNumber) * 0.375F + 0.52F);
  _Save(GetNextPlayer(currentPlayer));
  co_await Wait(0.2);
  if (diceNumber == 6) {
    StartSequence(WaitAndGoAgain(0.6));
  } else {
    SwitchPlayer(playerId, GetNextPlayer(playerId));
  }
}

// What the rules let the throw move, less the tokens still on their way back to their yard
// after a capture: their run on the field is over and their place in the yard not reached.
rules::TokenList Game::GetMovableTokens(int playerId) const {
  rules::TokenList movable = board.LegalMoves(playerId, diceNumber);
  for (int t = 0; t < tokensPerPlayer; ++t) {
    if (returningTokens[playerId][t]) movable.Remove(t);
  }
  return movable;
}

}  // namespace homeward
