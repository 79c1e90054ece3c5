#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "net/room_pacing.h"
#include "rules/computer.h"
#include "rules/replay_random.h"
#include "rules/turn_step.h"

namespace homeward::net {

// A room's seed: 32 bytes of the system's random source.
using RoomSeed = std::array<std::uint8_t, 32>;

// The room's generator from its seed: xoshiro256** whose state is the seed's four
// little-endian words (all zero, which the generator cannot leave, is taken as seed 0).
[[nodiscard]] inline rules::ReplayRandom RandomFromSeed(const RoomSeed& seed) {
  rules::ReplayRandom::State state{};
  for (std::size_t word = 0; word < state.size(); ++word) {
    for (int byte = 7; byte >= 0; --byte) {
      state[word] = state[word] << 8 | seed[word * 8 + static_cast<std::size_t>(byte)];
    }
  }
  if ((state[0] | state[1] | state[2] | state[3]) == 0) return rules::ReplayRandom(0);
  return rules::ReplayRandom::FromState(state);
}

// A room's match on the rules core's turn step, so that the referee, the match screen and the
// core's match play follow one order of a turn: the turn state, the moves made so far (from
// which the snapshot rebuilds the position exactly) and the captured tokens on their way back
// to their yard with the time each arrives, as the screens show it. Owned by its room; plain
// data.
struct RoomMatch {
  struct MoveRecord {
    int seat = 0;
    int token = 0;
    int face = 0;
    friend bool operator==(const MoveRecord&, const MoveRecord&) = default;
  };
  // A captured token, free to move again at `at` (unix milliseconds).
  struct Return {
    int seat = 0;
    int token = 0;
    std::int64_t at = 0;
    friend bool operator==(const Return&, const Return&) = default;
  };

  rules::TurnState turn;
  std::vector<MoveRecord> moves;
  std::vector<Return> returns;

  [[nodiscard]] int Seat() const { return turn.seat; }
  [[nodiscard]] bool AwaitingMove() const { return turn.phase == rules::TurnPhase::Move; }

  // The captured tokens that are back in their yard by `now` may move again.
  void BringBack(std::int64_t now) {
    std::vector<Return> waiting;
    for (const Return& back : returns) {
      if (back.at <= now) {
        rules::TokenBack(turn, back.seat, back.token);
      } else {
        waiting.push_back(back);
      }
    }
    returns = std::move(waiting);
  }

  // The seat to play throws at `at`: the six's threshold, then the face, as the match screen
  // draws them.
  rules::ThrowOutcome Throw(std::int64_t at, rules::ReplayRandom& random) {
    BringBack(at);
    const int threshold = random.Range(rules::kSixThresholdLow, rules::kSixThresholdEnd);
    const int face = random.Range(1, 7);
    return rules::Throw(turn, turn.seat, threshold, face);
  }

  // What the computer would move now, at `level`.
  [[nodiscard]] int ComputerChoice(int level, rules::ReplayRandom& random) const {
    return rules::ChooseToken(level, turn.position, turn.seat, turn.dice, turn.movable, turn.inPlay,
                              random);
  }

  // The seat to play moves `token` at `at`.
  rules::MoveOutcome Move(int token, std::int64_t at) {
    const int seat = turn.seat;
    const int face = turn.dice;
    rules::MoveOutcome outcome = rules::Move(turn, seat, token);
    if (!outcome.accepted) return outcome;
    moves.push_back({seat, token, face});
    for (int captured : outcome.result.captured) {
      returns.push_back({outcome.result.capturedSeat, captured, at + BackInYardMs(face)});
    }
    return outcome;
  }

  friend bool operator==(const RoomMatch&, const RoomMatch&) = default;
};

}  // namespace homeward::net
