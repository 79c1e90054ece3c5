#include <algorithm>
#include <cstdio>
#include <string>

#include "core/core.h"
#include "match/game.h"
#include "platform/engine.h"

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
  AudioSource* source = sound->audio();
  source->Stop();
  source->SetClip(diceRollClip.name);
  source->Play();
  Button* button = diceButtons[playerId]->button();
  if (button->Interactable()) button->SetInteractable(false);
  Animator* animator = diceAnimators[playerId]->animator();
  if (animator->GetBool("isBlinking")) animator->SetBool("isBlinking", false);
  StartSequence(DoDiceThrow(playerId));
}

Sequence Game::DoDiceThrow(int playerId) {
  // However the dice fall, a seat never waits more than ten throws for a six: the counter
  // grows with every other face, and a threshold of 7 to 10 is drawn afresh for each throw.
  bool forceSix = false;
  const int threshold = engine().Rand().Range(7, 11);
  if (numberOfRoundsWithoutSix[playerId] >= threshold) {
    forceSix = true;
    numberOfRoundsWithoutSix[playerId] = 0;
  }
  if (finished) co_return;

  for (const SpriteName& frame : diceBetweenFrameSprites) {
    diceImage[playerId]->image()->SetSprite(frame.name);
    co_await Wait(0.075);
  }
  const int drawn = engine().Rand().Range(1, 7);
  diceNumber = forceSix ? 6 : drawn;
  numberOfRoundsWithoutSix[playerId] = diceNumber == 6 ? 0 : numberOfRoundsWithoutSix[playerId] + 1;
  diceSave = WithDiceDigit(diceSave, playerId, diceNumber);
  diceImage[playerId]->image()->SetSprite(diceNumberSprites[diceNumber - 1].name);

  const std::vector<int> movable = GetMovableTokens(playerId);
  if (!movable.empty()) {
    for (int s = 0; s < numberOfPlayers; ++s) {
      for (int t = 0; t < tokensPerPlayer; ++t) {
        const bool lifted =
            s == playerId && std::find(movable.begin(), movable.end(), t) != movable.end();
        GetTokenCanvas(s, t)->SetSortingOrder(lifted ? 2 : 1);
      }
    }
    if (playerTypes[playerId] == Core::ai) {
      const int index = engine().Rand().Range(0, static_cast<int>(movable.size()));
      StartSequence(AITokenClick(playerId, movable[index], 0.33));
    } else {
      for (int t : movable) {
        SetTokenAnimatingBlinking(playerId, t, true);
        SetTokenInteractable(playerId, t, true);
      }
    }
    co_return;
  }

  StackingIndication(static_cast<float>(diceNumber) * 0.375F + 0.52F);
  _Save(GetNextPlayer(currentPlayer));
  co_await Wait(0.2);
  if (diceNumber == 6) {
    StartSequence(WaitAndGoAgain(0.6));
  } else {
    SwitchPlayer(playerId, GetNextPlayer(playerId));
  }
}

std::vector<int> Game::GetMovableTokens(int playerId) const {
  const PerToken<TokenProperties>& seatTokens = tokens[playerId];
  // A captured token leaves its field's list at once but keeps its track record until it is
  // back in its yard; moved in between, it would be listed on a field while its record is reset
  // to the yard. Until it arrives it cannot move at all.
  auto onTrack = [&](const TokenProperties& token, int t) {
    if (!token.IsOnBoard() || token.IsHome() || token.IsInFinish()) return false;
    const std::vector<int>& listed = tokensOnFieldPosition[token.StepIndex()][playerId];
    return std::find(listed.begin(), listed.end(), t) != listed.end();
  };
  std::vector<int> movable;
  if (diceNumber == 6) {
    for (int t = 0; t < tokensPerPlayer; ++t) {
      if (!seatTokens[t].IsOnBoard() || onTrack(seatTokens[t], t)) movable.push_back(t);
    }
    return movable;
  }
  if (!PlayerHasTokensOnBoard(playerId)) return movable;
  for (int t = 0; t < tokensPerPlayer; ++t) {
    const TokenProperties& token = seatTokens[t];
    if (onTrack(token, t) || (token.IsHome() && token.HomeIndex() + diceNumber <= 5)) {
      movable.push_back(t);
    }
  }
  // Two tokens never share a home slot short of the finish.
  std::erase_if(movable, [&](int t) {
    int target = -1;
    if (seatTokens[t].IsHome()) {
      target = GetHomeIndexFromInside(playerId, t, -1);
    } else if (GetIsGoingHome(playerId, t, -1)) {
      target = GetHomeIndexEntering(playerId, t);
    }
    return target >= 0 && target <= 4 && !tokensOnHomePosition[playerId][target].empty();
  });
  return movable;
}

}  // namespace homeward
