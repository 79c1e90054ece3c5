#include "rules/computer.h"

#include <array>
#include <bit>
#include <limits>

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
// A token up to six fields ahead of a start field is in reach of the tokens that enter there,
// and one seven to twelve fields ahead of another seat's token in reach of it, but only after a
// six and a second throw.
constexpr double kEntryThreat = 1.0 / 36.0;
constexpr double kSixThenThreat = 1.0 / 36.0;
// The throws a searching player looks ahead: its own next one after an extra throw, else those
// of the seats after it.
constexpr int kSearchThrows = 2;

// The tokens of every seat in play as the evaluation looks at them: where each track token
// stands, and whether a seat still has tokens to bring in.
struct Standings {
  struct OnTrack {
    int field;
    int steps;
    bool passedFirst6;
  };
  PerSeat<std::array<OnTrack, kTokens>> track{};
  PerSeat<int> onTrack{};
  PerSeat<bool> inYard{};
  PerSeat<double> rest{};

  Standings(const Position& position, SeatsInPlay inPlay) {
    const double columnBase = kOutOfYard + kColumnSafety + position.TrackLength() - 1;
    for (int seat = 0; seat < kSeats; ++seat) {
      if (!inPlay.Contains(seat)) continue;
      for (int t = 0; t < position.TokensPerSeat(); ++t) {
        const TokenState& token = position.Token(seat, t);
        switch (token.Where()) {
          case TokenState::Place::Yard:
            inYard[seat] = true;
            break;
          case TokenState::Place::Track:
            track[seat][onTrack[seat]++] = {token.StepIndex(), token.StepCount(),
                                            token.DidPassFirst6()};
            break;
          case TokenState::Place::Column:
            rest[seat] += columnBase + token.HomeIndex();
            break;
          case TokenState::Place::Finish:
            rest[seat] += columnBase + kFinishSlot + kFinishBonus;
            break;
          case TokenState::Place::Impossible:
            break;
        }
      }
    }
  }
};

// The chance that some other seat's next throws land on `field`, which `seat` holds.
double ThreatOn(const Standings& standings, int seat, int field, int length, SeatsInPlay inPlay) {
  constexpr unsigned kOneThrow = 0x7E;  // distances 1 to 6
  if (StartFieldOwner(field) != -1) return 0.0;
  double safe = 1.0;
  for (int other = 0; other < kSeats; ++other) {
    if (other == seat || !inPlay.Contains(other)) continue;
    unsigned reaches = 0;
    for (int k = 0; k < standings.onTrack[other]; ++k) {
      const Standings::OnTrack& attacker = standings.track[other][k];
      int distance = field - attacker.field;
      if (distance < 0) distance += length;
      if (distance < 1 || distance > 12) continue;
      // A token that has come round turns into its column instead of landing in its window.
      if (attacker.passedFirst6 && InHomeWindow(other, field)) continue;
      reaches |= 1U << distance;
    }
    safe *= 1.0 - static_cast<double>(std::popcount(reaches & kOneThrow)) / 6.0;
    safe *= 1.0 - static_cast<double>(std::popcount(reaches & ~kOneThrow)) * kSixThenThreat;
    int fromEntry = field - kStartFields[other];
    if (fromEntry < 0) fromEntry += length;
    if (standings.inYard[other] && fromEntry >= 1 && fromEntry <= 6) safe *= 1.0 - kEntryThreat;
  }
  return 1.0 - safe;
}

double SeatScore(const Standings& standings, int seat, int length, SeatsInPlay inPlay) {
  double score = standings.rest[seat];
  for (int k = 0; k < standings.onTrack[seat]; ++k) {
    const Standings::OnTrack& token = standings.track[seat][k];
    const double worth = kOutOfYard + token.steps;
    score += worth * (1.0 - ThreatOn(standings, seat, token.field, length, inPlay));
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
  const Standings standings(position, inPlay);
  const int length = position.TrackLength();
  double others = 0.0;
  int count = 0;
  for (int other = 0; other < kSeats; ++other) {
    if (other == seat || !inPlay.Contains(other)) continue;
    others += SeatScore(standings, other, length, inPlay);
    ++count;
  }
  const double own = SeatScore(standings, seat, length, inPlay);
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

namespace {

// The value for `seat` of the throws to come, `throws` of them, `mover` throwing first: every
// face alike, each mover answering as a greedy player would, then the evaluation.
double Expectation(const Position& position, int mover, int seat, SeatsInPlay inPlay, int throws) {
  if (throws == 0) return Evaluate(position, seat, inPlay);
  double total = 0.0;
  for (int dice = 1; dice <= 6; ++dice) {
    const TokenList movable = position.LegalMoves(mover, dice);
    if (movable.Empty()) {
      const int next = dice == 6 ? mover : inPlay.After(mover);
      total += Expectation(position, next, seat, inPlay, throws - 1);
      continue;
    }
    Position after = position;
    const MoveResult result =
        after.Apply(mover, ChooseGreedy(position, mover, dice, movable, inPlay), dice);
    if (result.won) {
      total += mover == seat ? kWin : -kWin;
      continue;
    }
    const int next = result.extraThrow ? mover : inPlay.After(mover);
    total += Expectation(after, next, seat, inPlay, throws - 1);
  }
  return total / 6.0;
}

}  // namespace

int ChooseSearching(const Position& position, int seat, int dice, TokenList movable,
                    SeatsInPlay inPlay) {
  return BestMove(position, seat, dice, movable,
                  [&](const Position& after, const MoveResult& result) {
                    if (result.won) return std::numeric_limits<double>::infinity();
                    const int next = result.extraThrow ? seat : inPlay.After(seat);
                    return Expectation(after, next, seat, inPlay, kSearchThrows);
                  });
}

}  // namespace homeward::rules
