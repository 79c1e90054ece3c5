#include <algorithm>
#include <limits>

#include "rules/computer.h"
#include "rules/reach.h"

namespace homeward::rules {

// Section index: the searching player's weights; every seat's standing in one look; the
// expectimax over the throws to come; the choice.

namespace {

// The searching player's own weights, in fields of progress, tuned by matches against the
// greedy player (seats taken alternately, thousands of seeded matches per trial). A token out of
// the yard is worth a start, and more the further it has come (a little more than field by
// field, so that the leading token is brought home); one in the column or on the finish is safe.
constexpr double kOutOfYard = 15.0;
constexpr double kProgressCurve = 0.3;
constexpr double kColumnSafety = 6.0;
constexpr double kFinishBonus = 10.0;
// A token on a start field cannot be captured: worth keeping there while others run.
constexpr double kOnStartField = 6.0;
// The risk to the seat's own tokens counts whole. The other seats' tokens throw before the seat
// does and can run: the seat's own reach on them counts for most of its worth, the reach of the
// seats among themselves for little, since it is theirs to take or leave.
constexpr double kOwnRisk = 1.0;
constexpr double kRiskFromSeat = 0.8;
constexpr double kRiskAmongOthers = 0.3;
// The other seats' standing counts for more than the seat's own: sending a token of theirs back
// is worth more than the fields it had come.
constexpr double kOwnWeight = 0.55;
// A move that earns another throw, when a greedy reply is weighed: a capture most of all.
constexpr double kExtraThrow = 15.0;
constexpr double kWin = 1e6;
// The throws looked at after the move being weighed.
constexpr int kSearchThrows = 2;

// The whole way of a token: from its start field round the track and up the column to the
// finish.
int Way(const Position& position) {
  return position.TrackLength() - 1 + kFinishSlot;
}

double TokenWorth(int steps, int way) {
  return kOutOfYard + steps + kProgressCurve * steps * steps / way;
}

// Every seat's standing in one look at the board, from which the value for any seat follows:
// what its tokens are worth, and what of it the other seats' next throws put at risk, all of
// them together and seat by seat.
struct Standings {
  PerSeat<double> worth{};
  PerSeat<double> atRisk{};
  // What of a seat's worth one other seat's throw puts at risk, and all the rest besides it.
  PerSeat<PerSeat<double>> atRiskFrom{};
  PerSeat<PerSeat<double>> atRiskBesides{};

  Standings(const Position& position, SeatsInPlay inPlay) {
    const TrackTokens tokens(position, inPlay);
    const int length = position.TrackLength();
    const int way = Way(position);
    for (int seat = 0; seat < kSeats; ++seat) {
      if (!inPlay.Contains(seat)) continue;
      for (int t = 0; t < position.TokensPerSeat(); ++t) {
        const TokenState& token = position.Token(seat, t);
        if (token.Where() == TokenState::Place::Column) {
          worth[seat] += TokenWorth(length - 1 + token.HomeIndex(), way) + kColumnSafety;
        } else if (token.Where() == TokenState::Place::Finish) {
          worth[seat] += TokenWorth(way, way) + kFinishBonus;
        }
      }
      for (int k = 0; k < tokens.onTrack[seat]; ++k) {
        const TrackTokens::OnTrack& token = tokens.track[seat][k];
        const double value = TokenWorth(token.steps, way);
        worth[seat] += value;
        if (StartFieldOwner(token.field) != -1) worth[seat] += kOnStartField;
        const PerSeat<double> safe = SafeFrom(tokens, seat, token.field, length, inPlay);
        double safeFromAll = 1.0;
        for (double factor : safe) safeFromAll *= factor;
        atRisk[seat] += value * (1.0 - safeFromAll);
        for (int other = 0; other < kSeats; ++other) {
          if (other == seat || !inPlay.Contains(other)) continue;
          double safeBesides = 1.0;
          for (int third = 0; third < kSeats; ++third) {
            if (third != other) safeBesides *= safe[third];
          }
          atRiskFrom[seat][other] += value * (1.0 - safe[other]);
          atRiskBesides[seat][other] += value * (1.0 - safeBesides);
        }
      }
    }
  }

  // How well `seat` stands against the average other seat in play.
  [[nodiscard]] double ValueFor(int seat, SeatsInPlay inPlay) const {
    double others = 0.0;
    int count = 0;
    for (int other = 0; other < kSeats; ++other) {
      if (other == seat || !inPlay.Contains(other)) continue;
      others += worth[other] - kRiskFromSeat * atRiskFrom[other][seat] -
                kRiskAmongOthers * atRiskBesides[other][seat];
      ++count;
    }
    const double own = worth[seat] - kOwnRisk * atRisk[seat];
    return count == 0 ? own : kOwnWeight * own - others / count;
  }
};

// What the search knows of one move: the value for the seat that searches, and for the seat
// that moved, as a greedy player rates it (an extra throw included).
struct Rated {
  double forSeat;
  double forMover;
};

Rated Rate(const Position& after, const MoveResult& result, int mover, int seat,
           SeatsInPlay inPlay) {
  if (result.won) return {mover == seat ? kWin : -kWin, kWin};
  const Standings standings(after, inPlay);
  return {standings.ValueFor(seat, inPlay),
          standings.ValueFor(mover, inPlay) + (result.extraThrow ? kExtraThrow : 0.0)};
}

double Expectation(const Position& position, int mover, int seat, SeatsInPlay inPlay, int throws);

// The value for `seat` of `mover`'s throw of `dice`, `throws` more to follow: the seat itself
// takes the move that searches best, any other seat the move a greedy player with these weights
// would take.
double ValueOfThrow(const Position& position, int mover, int seat, int dice, SeatsInPlay inPlay,
                    int throws) {
  const TokenList movable = position.LegalMoves(mover, dice);
  if (movable.Empty()) {
    return Expectation(position, dice == 6 ? mover : inPlay.After(mover), seat, inPlay, throws);
  }
  if (mover == seat) {
    double best = -std::numeric_limits<double>::infinity();
    for (int token : movable) {
      Position after = position;
      const MoveResult result = after.Apply(mover, token, dice);
      const double value = result.won
                               ? kWin
                               : Expectation(after, result.extraThrow ? mover : inPlay.After(mover),
                                             seat, inPlay, throws);
      best = std::max(best, value);
    }
    return best;
  }
  Position chosen = position;
  MoveResult chosenResult;
  double forSeat = 0.0;
  const bool rated = movable.Size() > 1;
  if (rated) {
    double bestForMover = -std::numeric_limits<double>::infinity();
    for (int token : movable) {
      Position after = position;
      const MoveResult result = after.Apply(mover, token, dice);
      const Rated rating = Rate(after, result, mover, seat, inPlay);
      if (rating.forMover > bestForMover) {
        bestForMover = rating.forMover;
        forSeat = rating.forSeat;
        chosen = after;
        chosenResult = result;
      }
    }
  } else {
    chosenResult = chosen.Apply(mover, movable[0], dice);
  }
  if (chosenResult.won) return -kWin;
  // After the last throw the rating already holds the evaluation of the move chosen.
  if (throws == 0 && rated) return forSeat;
  return Expectation(chosen, chosenResult.extraThrow ? mover : inPlay.After(mover), seat, inPlay,
                     throws);
}

// The value for `seat` of the `throws` throws to come, `mover` throwing first: every face alike.
double Expectation(const Position& position, int mover, int seat, SeatsInPlay inPlay, int throws) {
  if (throws == 0) return Standings(position, inPlay).ValueFor(seat, inPlay);
  double total = 0.0;
  for (int dice = 1; dice <= 6; ++dice) {
    total += ValueOfThrow(position, mover, seat, dice, inPlay, throws - 1);
  }
  return total / 6.0;
}

}  // namespace

int ChooseSearching(const Position& position, int seat, int dice, TokenList movable,
                    SeatsInPlay inPlay) {
  if (movable.Size() == 1) return movable[0];
  int best = movable[0];
  double bestValue = -std::numeric_limits<double>::infinity();
  for (int token : movable) {
    Position after = position;
    const MoveResult result = after.Apply(seat, token, dice);
    if (result.won) return token;
    const double value = Expectation(after, result.extraThrow ? seat : inPlay.After(seat), seat,
                                     inPlay, kSearchThrows);
    if (value > bestValue) {
      bestValue = value;
      best = token;
    }
  }
  return best;
}

}  // namespace homeward::rules
