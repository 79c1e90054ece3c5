#pragma once

#include <array>

#include "rules/board.h"
#include "rules/position.h"
#include "rules/turns.h"

namespace homeward::rules {

// The tokens of every seat in play as the computers weigh a position: where each track token
// stands, and how many tokens each seat still has to bring in. Built from a position for one
// look at it and thrown away; the evaluations of both strong levels read it.
struct TrackTokens {
  struct OnTrack {
    int field;
    int steps;
    bool passedFirst6;
  };
  PerSeat<std::array<OnTrack, kTokens>> track{};
  PerSeat<int> onTrack{};
  PerSeat<int> inYard{};

  TrackTokens(const Position& position, SeatsInPlay inPlay);
};

// The chance that some other seat in play lands on `field`, where `seat` stands, before `seat`
// throws again: from up to six fields behind with one throw, from seven to twelve behind with a
// six and a second throw, and from the yard with a six and a throw to reach it. A start field is
// safe.
[[nodiscard]] double ThreatOn(const TrackTokens& tokens, int seat, int field, int trackLength,
                              SeatsInPlay inPlay);
// The same seat by seat: for each other seat in play the chance that it does not land there, 1
// for the seat itself and those not in play.
[[nodiscard]] PerSeat<double> SafeFrom(const TrackTokens& tokens, int seat, int field,
                                       int trackLength, SeatsInPlay inPlay);

}  // namespace homeward::rules
