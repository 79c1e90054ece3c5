#include "rules/computer.h"

#include <limits>

#include "rules/reach.h"

namespace homeward::rules {

namespace {

// What a token is worth, in fields of progress: being out of the yard at all (it took a six),
// each field travelled, the safety of the column and the finish itself.
constexpr double kOutOfYard = 15.0;
constexpr double kColumnSafety = 6.0;
constexpr double kFinishBonus = 10.0;
// An extra throw is worth about one more move.
constexpr double kExtraThrow = 6.0;
constexpr double kWin = 1e6;

// What the seat's tokens in the column and on the finish are worth: they can no longer be sent
// back, so their worth is certain.
double SettledWorth(const Position& position, int seat) {
  const double columnBase = kOutOfYard + kColumnSafety + position.TrackLength() - 1;
  double worth = 0.0;
  for (int t = 0; t < position.TokensPerSeat(); ++t) {
    const TokenState& token = position.Token(seat, t);
    if (token.Where() == TokenState::Place::Column) worth += columnBase + token.HomeIndex();
    if (token.Where() == TokenState::Place::Finish) {
      worth += columnBase + kFinishSlot + kFinishBonus;
    }
  }
  return worth;
}

double SeatScore(const Position& position, const TrackTokens& tokens, int seat,
                 SeatsInPlay inPlay) {
  const int length = position.TrackLength();
  double score = SettledWorth(position, seat);
  for (int k = 0; k < tokens.onTrack[seat]; ++k) {
    const TrackTokens::OnTrack& token = tokens.track[seat][k];
    const double worth = kOutOfYard + token.steps;
    score += worth * (1.0 - ThreatOn(tokens, seat, token.field, length, inPlay));
  }
  return score;
}

// The evaluation after a move, an extra throw and a win included.
double Outcome(const Position& after, const MoveResult& result, int seat, SeatsInPlay inPlay) {
  if (result.won) return kWin;
  return Evaluate(after, seat, inPlay) + (result.extraThrow ? kExtraThrow : 0.0);
}

}  // namespace

double Evaluate(const Position& position, int seat, SeatsInPlay inPlay) {
  const TrackTokens tokens(position, inPlay);
  double others = 0.0;
  int count = 0;
  for (int other = 0; other < kSeats; ++other) {
    if (other == seat || !inPlay.Contains(other)) continue;
    others += SeatScore(position, tokens, other, inPlay);
    ++count;
  }
  const double own = SeatScore(position, tokens, seat, inPlay);
  return count == 0 ? own : own - others / count;
}

namespace {

// The movable token whose move `value` rates highest, the first of equals; a single token needs
// no rating.
template <class Value>
int BestMove(const Position& position, int seat, int dice, TokenList movable, Value value) {
  if (movable.Size() == 1) return movable[0];
  int best = movable[0];
  double bestValue = -std::numeric_limits<double>::infinity();
  for (int token : movable) {
    Position after = position;
    const MoveResult result = after.Apply(seat, token, dice);
    const double rated = value(after, result);
    if (rated > bestValue) {
      bestValue = rated;
      best = token;
    }
  }
  return best;
}

}  // namespace

int ChooseGreedy(const Position& position, int seat, int dice, TokenList movable,
                 SeatsInPlay inPlay) {
  return BestMove(position, seat, dice, movable,
                  [&](const Position& after, const MoveResult& result) {
                    return Outcome(after, result, seat, inPlay);
                  });
}

}  // namespace homeward::rules
