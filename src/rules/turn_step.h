#pragma once

#include <cstdint>

#include "rules/position.h"
#include "rules/turns.h"

namespace homeward::rules {

// What the seat to play is to do: throw, wait for its dice to stop (the forced six's threshold
// is drawn, the face not yet), move one of the movable tokens; or nothing more, the match won.
enum class TurnPhase : std::uint8_t { Throw, Rolling, Move, Over };

// A running match as the rules know it between two acts: the position, the seats in play, the
// seat to play and what it is to do, each seat's throws since its last six, the throw being
// played and what it may move. Whoever plays a match holds one and changes it through the steps
// below only: the match screen, the core's whole-match play and a referee alike, so that the
// order of a turn is written once and the three cannot drift apart. A plain value, copied and
// compared freely.
//
// A capture puts the captured tokens in their yard in the position at once. On the match screen
// they are still on their way there for a while, and cannot move until they arrive; `returning`
// lists them until whoever plays the match says they have arrived (TokenBack). That can decide
// what a throw may move: a seat whose tokens were just captured can throw a six before they are
// back, when a person captured and then threw once more with nothing to move (turn_times.h has
// the waits). A player that shows nothing brings them back at once.
struct TurnState {
  Position position = Position();
  SeatsInPlay inPlay = SeatsInPlay::All();
  // The seat whose act comes next. A hand-over names the next seat at once; the match screen
  // shows it only after the hand-over's wait.
  int seat = 0;
  TurnPhase phase = TurnPhase::Throw;
  PerSeat<int> roundsWithoutSix{};
  // The throw being played, 1 to 6; 0 before the first.
  int dice = 0;
  // While the dice roll: the threshold has forced a six.
  bool forcedSix = false;
  TokenList movable;
  PerSeat<TokenList> returning{};

  friend bool operator==(const TurnState&, const TurnState&) = default;
};

// How the start of a throw went: refused when it is not this seat's throw now (nothing changes),
// over when the match has ended (only the forced six's count hears of the throw).
enum class RollStart : std::uint8_t { Refused, Rolling, MatchOver };

struct ThrowOutcome {
  // False when the dice were not rolling for a throw; nothing changed then.
  bool accepted = false;
  int face = 0;
  TokenList movable;
  // The seat whose act comes next: this one to move; with nothing to move, the same seat to
  // throw again after a six (`again`), else the next seat in play.
  int next = -1;
  bool again = false;
};

struct MoveOutcome {
  // False when the token is not one the seat may move now; nothing changed then.
  bool accepted = false;
  MoveResult result;
  // The seat that throws next: the same after a six or a capture (`result.extraThrow`), else
  // the next seat in play. After the winning move it is still the seat a hand-over would give,
  // though nobody throws to any effect any more.
  int next = -1;
};

// The dice of `seat` start rolling: the forced six is decided on `threshold` (7 to 10), drawn
// before the face. The match screen shows the roll between this and EndThrow.
RollStart StartThrow(TurnState& state, int seat, int threshold);
// The dice stop on the drawn face (1 to 6), or on a six when it was forced: the forced six's
// count follows, and the tokens the face may move are those the rules allow less the returning
// ones. With none, the turn is handed on at once.
ThrowOutcome EndThrow(TurnState& state, int face);
// The dice stop on a face thrown elsewhere, with the tokens it lets move there: a device in an
// online room shows the referee's throw, whose clock decides which captured tokens are back in
// their yard. As EndThrow otherwise; `movable` holds only tokens the rules let move.
ThrowOutcome EndThrowWith(TurnState& state, int face, const TokenList& movable);
// A whole throw, for those who show no roll: StartThrow, then EndThrow. Refused, or after the
// match's end, nothing is accepted.
ThrowOutcome Throw(TurnState& state, int seat, int threshold, int face);

// The seat moves one of its movable tokens: the position plays it, the tokens it captured start
// back to their yard, and the turn goes to `next`; a win ends the match.
MoveOutcome Move(TurnState& state, int seat, int token);

// A captured token has arrived in its yard and may move again.
void TokenBack(TurnState& state, int seat, int token);

}  // namespace homeward::rules
