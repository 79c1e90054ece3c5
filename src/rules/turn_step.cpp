/*
 * Plays a turn as a state machine over a TurnState that the caller owns. StartThrow takes the
 * phase from Throw to Rolling; StopDice goes on to Move, or straight back to Throw when nothing
 * can move; Move ends in Throw or Over. A call in the wrong phase is turned down through its
 * return value. TokenBack stands outside this order and shortens the returning lists that StopDice
 * subtracts.
 */
#include "rules/turn_step.h"

namespace homeward::rules {

RollStart StartThrow(TurnState& state, int seat, int threshold) {
  const bool forced = SixIsForced(state.roundsWithoutSix[seat], threshold);
  if (state.phase == TurnPhase::Over) {
    // The count is cleared before any check of the seat, so after the end a forced throw resets it
    // whichever seat asks.
    if (forced) state.roundsWithoutSix[seat] = 0;
    return RollStart::MatchOver;
  }
  if (state.phase != TurnPhase::Throw || seat != state.seat) return RollStart::Refused;
  if (forced) state.roundsWithoutSix[seat] = 0;
  state.forcedSix = forced;
  state.phase = TurnPhase::Rolling;
  return RollStart::Rolling;
}

namespace {

// The face is decided; what it may move is `chosen`, or what the rules allow less the tokens
// still on their way back.
ThrowOutcome StopDice(TurnState& state, int face, const TokenList* chosen) {
  ThrowOutcome outcome;
  if (state.phase != TurnPhase::Rolling) return outcome;
  const int seat = state.seat;
  // A forced six overrides the drawn face: with a count of 7 and a threshold of 7, a face of 3 is
  // played as 6 and the count stays 0.
  state.dice = state.forcedSix ? 6 : face;
  state.forcedSix = false;
  state.roundsWithoutSix[seat] = RoundsWithoutSixAfter(state.roundsWithoutSix[seat], state.dice);
  const TokenList legal = state.position.LegalMoves(seat, state.dice);
  if (chosen != nullptr) {
    state.movable.Clear();
    // A chosen token counts only if this position allows it too; `returning` is not consulted on
    // this path.
    for (int token : *chosen) {
      if (legal.Contains(token)) state.movable.Add(token);
    }
  } else {
    state.movable = legal;
    for (int token : state.returning[seat]) state.movable.Remove(token);
  }

  outcome.accepted = true;
  outcome.face = state.dice;
  outcome.movable = state.movable;
  if (!state.movable.Empty()) {
    state.phase = TurnPhase::Move;
    outcome.next = seat;
    return outcome;
  }
  outcome.again = state.dice == 6;
  outcome.next = outcome.again ? seat : state.inPlay.After(seat);
  state.seat = outcome.next;
  state.phase = TurnPhase::Throw;
  return outcome;
}

}  // namespace

ThrowOutcome EndThrow(TurnState& state, int face) {
  return StopDice(state, face, nullptr);
}

ThrowOutcome EndThrowWith(TurnState& state, int face, const TokenList& movable) {
  return StopDice(state, face, &movable);
}

ThrowOutcome Throw(TurnState& state, int seat, int threshold, int face) {
  if (StartThrow(state, seat, threshold) != RollStart::Rolling) return {};
  return EndThrow(state, face);
}

MoveOutcome Move(TurnState& state, int seat, int token) {
  MoveOutcome outcome;
  if (state.phase != TurnPhase::Move || seat != state.seat || !state.movable.Contains(token)) {
    return outcome;
  }
  outcome.accepted = true;
  outcome.result = state.position.Apply(seat, token, state.dice);
  const MoveResult& result = outcome.result;
  for (int captured : result.captured) {
    if (!state.returning[result.capturedSeat].Contains(captured)) {
      state.returning[result.capturedSeat].Add(captured);
    }
  }
  outcome.next = result.extraThrow ? seat : state.inPlay.After(seat);
  state.seat = outcome.next;
  state.movable.Clear();
  // The seat has already been handed on, but Over keeps StartThrow, StopDice and Move from playing
  // anything further.
  state.phase = result.won ? TurnPhase::Over : TurnPhase::Throw;
  return outcome;
}

void TokenBack(TurnState& state, int seat, int token) {
  state.returning[seat].Remove(token);
}

}  // namespace homeward::rules
