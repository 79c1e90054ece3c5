#include "match/game.h"
#include "match/token_button.h"
#include "platform/engine.h"
#include "rules/turn_times.h"

namespace homeward {

// A tap on a marked token, or the computer's choice. In a room a person's tap sends the move,
// which plays once the room's event comes back.
void Game::TokenButtonClick(int playerId, int tokenId) {
  if (online && !applyingRoomEvent) {
    SendMove(playerId, tokenId);
    return;
  }
  MoveToken(playerId, tokenId);
}

// The core's turn step plays the move at once and says who throws next, and the tap shows it:
// the walk, a capture, the start field's arrangement, and the hand-over, whose counters and save
// come inside this call. A six gives another throw and so does a capture; the wait before it
// depends on the throw, never on the end of the walk.
void Game::MoveToken(int playerId, int tokenId) {
  const rules::Position before = turn.position;
  const rules::MoveOutcome outcome = rules::Move(turn, playerId, tokenId);
  // Only a token the throw may move is tappable or picked, so nothing else comes here.
  if (!outcome.accepted) return;
  sound->audio()->Stop();
  SetTokensBlinking(playerId, false);
  SetTokensInteractable(playerId, false);
  const rules::MoveResult& move = outcome.result;
  flagBeforeMove = HeldFlag{playerId, tokenId, before.Token(playerId, tokenId).DidPassFirst6()};
  didKick = !move.captured.Empty();
  TokenManageMovement(playerId, tokenId, move, before);
  const double wait = rules::HandOverWait(turn.dice, move);
  if (move.extraThrow) {
    StartSequence(WaitAndGoAgain(wait));
  } else {
    StartSequence(WaitAndSwitchPlayer(wait, outcome.next));
  }
  didKick = false;
  flagBeforeMove.reset();
}

void Game::TokenManageMovement(int playerIndex, int tokenIndex, const rules::MoveResult& move,
                               const rules::Position& before) {
  switch (move.kind) {
    case rules::MoveResult::Kind::Entered:
      PutTokenOnBoard(playerIndex, tokenIndex);
      break;
    case rules::MoveResult::Kind::Track:
      DoStepNormal(playerIndex, tokenIndex, move, before);
      break;
    case rules::MoveResult::Kind::IntoColumn:
      GoHome(playerIndex, tokenIndex, move);
      break;
    case rules::MoveResult::Kind::InColumn:
      DoStepInHome(playerIndex, tokenIndex, move);
      break;
    case rules::MoveResult::Kind::None:
      break;
  }
}

// The token glides onto its place on its own start field, shared or not, while its entry
// animation holds it.
void Game::PutTokenOnBoard(int playerIndex, int tokenIndex) {
  AudioSource* source = sound->audio();
  source->SetClip(chipMoveClip.name);
  source->Play();
  GetTokenButton(playerIndex, tokenIndex)->SetStartPos(GetStartPosition(playerIndex, playerIndex));
  TriggerOnBoardAnimation(playerIndex, tokenIndex);
  StartSequence(WaitAndOrderTokensIn_pStart(playerIndex, tokenIndex, playerIndex, 0.52F));
  StackingIndication(0.52F);
}

void Game::DoStepNormal(int playerIndex, int tokenIndex, const rules::MoveResult& move,
                        const rules::Position& before) {
  sound->audio()->SetClip(chipMoveClip.name);
  if (!move.captured.Empty()) KickTokens(move.to, playerIndex, move, before);
  StartSequence(DoStepsByOne(playerIndex, tokenIndex, move.from, turn.dice, 0.3));
  // The tokens left behind on a start field close up.
  if (const int owner = rules::StartFieldOwner(move.from); owner != -1) {
    StartSequence(WaitAndOrderTokensIn_pStart(playerIndex, tokenIndex, owner, 0.52F));
  }
}

Sequence Game::DoStepsByOne(int playerIndex, int tokenIndex, int currentStepIndex,
                            int numberOfSteps, double timeStep) {
  Walk walk;
  int nextStepOneAhead = turn.position.FieldAhead(currentStepIndex, 1);
  for (int i = 0; i < numberOfSteps; ++i) {
    walk.steps[walk.count++] = {nextStepOneAhead, false};
    nextStepOneAhead = turn.position.FieldAhead(nextStepOneAhead, 1);
  }
  return WalkSteps(playerIndex, tokenIndex, walk, timeStep);
}

// Every walk on screen, along the track, into the column and up it: one field or slot every
// 0.32 s, with a hop before it and the move sound on it. Only the field a walk stops on gives
// the token its shared place on a start field, and the arrangement of that field follows;
// fields passed over are walked through their centre. The finish plays the sound of the
// arrival.
Sequence Game::WalkSteps(int playerIndex, int tokenIndex, Walk walk, double timeStep) {
  AudioSource* source = sound->audio();
  source->Stop();
  source->SetClip(chipMoveClip.name);
  for (int i = 0; i < walk.count; ++i) {
    const Step step = walk.steps[i];
    GetTokenAnimator(playerIndex, tokenIndex)->SetTrigger("step");
    co_await Wait(timeStep);
    if (step.isHome && step.index == homeSlotCount - 1) {
      sound->audio()->SetClip(ArrivalClip(playerIndex));
    }
    Vector2 position;
    const int owner = step.isHome ? -1 : rules::StartFieldOwner(step.index);
    if (i == walk.count - 1 && owner != -1) {
      position = GetStartPosition(playerIndex, owner);
      StartSequence(WaitAndOrderTokensIn_pStart(playerIndex, tokenIndex, owner, 0.52F));
    }
    DoOneStep(playerIndex, tokenIndex, step.index, step.isHome, position);
    sound->audio()->Play();
    co_await Wait(0.02);
  }
}

void Game::DoOneStep(int playerIndex, int tokenIndex, int nextStepIndex, bool isNextHome,
                     Vector2 overridePosition) {
  Vector2 position = overridePosition;
  if (IsZeroVector(overridePosition)) {
    position = isNextHome ? homePositions[playerIndex][nextStepIndex].Position()
                          : fieldPositions[nextStepIndex];
  }
  GetTokenButton(playerIndex, tokenIndex)->StartOneStep(position);
}

TokenButton* Game::GetTokenButton(int playerId, int tokenId) const {
  return tokenParents[playerId]->Child(tokenId)->GetBehaviour<TokenButton>();
}

}  // namespace homeward
