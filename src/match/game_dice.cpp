#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "core/core.h"
#include "match/game.h"
#include "platform/engine.h"
#include "rules/computer.h"
#include "rules/turn_times.h"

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

// A tap on the dice, or the computer's throw. In a room a person's tap sends the throw, which
// rolls once the room's event comes back.
void Game::ThrowDice(int playerId) {
  if (online && !applyingRoomEvent) {
    SendThrow(playerId);
    return;
  }
  RollDice(playerId);
}

void Game::RollDice(int playerId) {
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
  // A seat the computer plays for its person here keeps its dice to be taken back with.
  const bool takesBack = online && seatHere[playerId] && handedOver[playerId];
  if (button->Interactable() && !takesBack) button->SetInteractable(false);
  Animator* animator = diceAnimators[playerId]->animator();
  if (animator->GetBool("isBlinking")) animator->SetBool("isBlinking", false);
  StartSequence(DoDiceThrow(playerId));
}

// The core's turn step decides the throw: the forced six as the dice start rolling, the face
// and what it may move as they stop, and with nothing to move who throws next. The match shows
// it; after the match's end a throw shows nothing at all. A room's throw comes decided, the
// forced six included: its dice draw nothing.
Sequence Game::DoDiceThrow(int playerId) {
  const std::optional<RoomThrow> decided = std::exchange(roomThrow, std::nullopt);
  const int threshold =
      decided ? std::numeric_limits<int>::max()
              : engine().Rand().Range(rules::kSixThresholdLow, rules::kSixThresholdEnd);
  if (rules::StartThrow(turn, playerId, threshold) != rules::RollStart::Rolling) co_return;

  for (const SpriteName& frame : diceBetweenFrameSprites) {
    diceImage[playerId]->image()->SetSprite(frame.name);
    co_await Wait(rules::kDiceFrameTime);
  }
  const rules::ThrowOutcome thrown =
      decided ? rules::EndThrowWith(turn, decided->face, decided->movable)
              : rules::EndThrow(turn, engine().Rand().Range(1, 7));
  diceSave = WithDiceDigit(diceSave, playerId, thrown.face);
  diceImage[playerId]->image()->SetSprite(diceNumberSprites[thrown.face - 1].name);

  const rules::TokenList movable = thrown.movable;
  if (!movable.Empty()) {
    for (int s = 0; s < numberOfPlayers; ++s) {
      for (int t = 0; t < tokensPerPlayer; ++t) {
        const bool lifted = s == playerId && movable.Contains(t);
        GetTokenCanvas(s, t)->SetSortingOrder(lifted ? 2 : 1);
      }
    }
    if (online) {
      // The room's moved event brings the choice; a person here chooses, unless the computer
      // plays the seat for them.
      if (!PersonActsHere(playerId)) co_return;
      if (MovesByItself(playerId, movable)) {
        SendMove(playerId, movable[0]);
      } else {
        for (int t : movable) {
          SetTokenAnimatingBlinking(playerId, t, true);
          SetTokenInteractable(playerId, t, true);
        }
      }
    } else if (playerTypes[playerId] == Core::ai) {
      const int token = rules::ChooseToken(computerLevels[playerId], turn.position, playerId,
                                           thrown.face, movable, turn.inPlay, engine().Rand());
      StartSequence(AITokenClick(playerId, token, rules::kComputerMoveDelay));
    } else if (MovesByItself(playerId, movable)) {
      // Nothing to choose: the token goes as a computer's pick does, unmarked.
      StartSequence(AITokenClick(playerId, movable[0], rules::kComputerMoveDelay));
    } else {
      for (int t : movable) {
        SetTokenAnimatingBlinking(playerId, t, true);
        SetTokenInteractable(playerId, t, true);
      }
    }
    co_return;
  }

  ShowNoMove(playerId, true);
  StackingIndication(static_cast<float>(thrown.face) * 0.375F + 0.52F);
  // Saved with the next seat to play even after a six; the same seat's save follows.
  _Save(GetNextPlayer(currentPlayer));
  co_await Wait(rules::kNoMoveWait);
  if (thrown.again) {
    StartSequence(WaitAndGoAgain(rules::kNoMoveSixWait));
  } else {
    SwitchPlayer(playerId, thrown.next);
  }
}

}  // namespace homeward
