#include "rules/reach.h"

#include <bit>

namespace homeward::rules {

namespace {

// Seven to twelve fields behind takes a six and then the rest, and a token in the yard a six to
// come in and a throw to reach the field: each one chance in 36.
constexpr double kSixThenThreat = 1.0 / 36.0;
constexpr double kEntryThreat = 1.0 / 36.0;
constexpr int kLongestReach = 12;

}  // namespace

TrackTokens::TrackTokens(const Position& position, SeatsInPlay inPlay) {
  for (int seat = 0; seat < kSeats; ++seat) {
    if (!inPlay.Contains(seat)) continue;
    for (int t = 0; t < position.TokensPerSeat(); ++t) {
      const TokenState& token = position.Token(seat, t);
      if (token.Where() == TokenState::Place::Yard) ++inYard[seat];
      if (token.Where() == TokenState::Place::Track) {
        track[seat][onTrack[seat]++] = {token.StepIndex(), token.StepCount(),
                                        token.DidPassFirst6()};
      }
    }
  }
}

namespace {

// The distances from which the other seat's track tokens land on `field` in one throw (bits 1 to
// 6) or after a six (bits 7 to 12).
unsigned Reaches(const TrackTokens& tokens, int other, int field, int trackLength) {
  unsigned reaches = 0;
  for (int k = 0; k < tokens.onTrack[other]; ++k) {
    const TrackTokens::OnTrack& attacker = tokens.track[other][k];
    int distance = field - attacker.field;
    if (distance < 0) distance += trackLength;
    if (distance < 1 || distance > kLongestReach) continue;
    // A token that has come round turns into its column instead of landing in its window.
    if (attacker.passedFirst6 && InHomeWindow(other, field)) continue;
    reaches |= 1U << distance;
  }
  return reaches;
}

// Whether a token the other seat brings in can land on `field` with the throw after the six.
bool ReachesFromYard(const TrackTokens& tokens, int other, int field, int trackLength) {
  int fromEntry = field - kStartFields[other];
  if (fromEntry < 0) fromEntry += trackLength;
  return tokens.inYard[other] > 0 && fromEntry >= 1 && fromEntry <= 6;
}

constexpr unsigned kOneThrow = 0x7E;  // distances 1 to 6

}  // namespace

double ThreatOn(const TrackTokens& tokens, int seat, int field, int trackLength,
                SeatsInPlay inPlay) {
  if (StartFieldOwner(field) != -1) return 0.0;
  double safe = 1.0;
  for (int other = 0; other < kSeats; ++other) {
    if (other == seat || !inPlay.Contains(other)) continue;
    const unsigned reaches = Reaches(tokens, other, field, trackLength);
    safe *= 1.0 - static_cast<double>(std::popcount(reaches & kOneThrow)) / 6.0;
    safe *= 1.0 - static_cast<double>(std::popcount(reaches & ~kOneThrow)) * kSixThenThreat;
    if (ReachesFromYard(tokens, other, field, trackLength)) safe *= 1.0 - kEntryThreat;
  }
  return 1.0 - safe;
}

PerSeat<double> SafeFrom(const TrackTokens& tokens, int seat, int field, int trackLength,
                         SeatsInPlay inPlay) {
  PerSeat<double> safe{};
  safe.fill(1.0);
  if (StartFieldOwner(field) != -1) return safe;
  for (int other = 0; other < kSeats; ++other) {
    if (other == seat || !inPlay.Contains(other)) continue;
    const unsigned reaches = Reaches(tokens, other, field, trackLength);
    safe[other] = (1.0 - static_cast<double>(std::popcount(reaches & kOneThrow)) / 6.0) *
                  (1.0 - static_cast<double>(std::popcount(reaches & ~kOneThrow)) * kSixThenThreat);
    if (ReachesFromYard(tokens, other, field, trackLength)) safe[other] *= 1.0 - kEntryThreat;
  }
  return safe;
}

}  // namespace homeward::rules
