/*
 * Builds a match's opening position; tokens already out go through Put, so that the position's
 * field lists and holders agree with their records.
 */
#include "rules/match_variant.h"

namespace homeward::rules {

Position StartingPosition(MatchVariant variant, SeatsInPlay inPlay, int trackLength) {
  Position position(trackLength, variant.TokensPerSeat());
  if (!variant.oneTokenOut) return position;
  for (int seat = 0; seat < kSeats; ++seat) {
    if (!inPlay.Contains(seat)) continue;
    position.Put(seat, 0, TokenState::OnTrack(kStartFields[seat], 0, false));
  }
  return position;
}

}  // namespace homeward::rules
