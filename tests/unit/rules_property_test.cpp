/*
 * Checks the rules on positions drawn at random instead of written by hand. RandomPosition fills a
 * board token by token; the first test plays random legal moves from such boards and asks
 * Problem() after every applied move, and the second asks each computer level for a token and
 * compares it with the legal ones. Each test seeds its own generator with a constant and passes it
 * on by reference, so boards, seats and throws come from one repeatable stream, and adding or
 * removing a draw changes everything drawn after it.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "rules/computer.h"
#include "rules/position.h"

namespace homeward::rules {
namespace {

// A position no match needs to have reached: every token in a place drawn at random, with no
// plain field held by two seats and no slot short of the finish held twice.
Position RandomPosition(std::mt19937& random) {
  // Both ends are included, so draw(0, 3) has four outcomes.
  auto draw = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  Position position;
  for (int s = 0; s < kSeats; ++s) {
    for (int t = 0; t < kTokens; ++t) {
      // A refused place starts the token over with a new draw of yard, track or column, not just
      // another field or slot.
      for (;;) {
        const int place = draw(0, 3);
        TokenState state;
        if (place == 0) {
          // A yard token may have no field at all or carry its seat's start field.
          state = TokenState::InYard(draw(0, 1) == 0 ? -1 : kStartFields[s]);
        } else if (place == 1) {
          const int field = draw(0, kTrackLength - 1);
          const int holder = position.Holder(field);
          // Start fields are exempt, and a seat may stack its own tokens; what is redrawn is a
          // plain field held by another seat.
          const bool taken = StartFieldOwner(field) == -1 && holder != -1 && holder != s;
          if (taken) continue;
          const int steps = draw(0, 50);
          // The last flag follows the step count: 5 steps give false, 6 give true. Steps are drawn
          // independently of the field.
          state = TokenState::OnTrack(field, steps, steps > 5);
        } else {
          const int slot = draw(0, kFinishSlot);
          if (slot < kFinishSlot && !position.InSlot(s, slot).Empty()) continue;
          state = TokenState::InColumn(slot, 50, slot == kFinishSlot);
        }
        // Storing the token before the next one is drawn lets Holder and InSlot see it.
        position.Put(s, t, state);
        break;
      }
    }
  }
  return position;
}

TEST(RulesProperty, RandomLegalPlayFromRandomPositionsKeepsTheTablesInLine) {
  std::mt19937 random(20240601);
  constexpr int kPositions = 400;
  constexpr int kMovesEach = 200;
  int moves = 0;
  for (int p = 0; p < kPositions; ++p) {
    Position position = RandomPosition(random);
    ASSERT_EQ(position.Problem(), "") << "position " << p;
    int seat = std::uniform_int_distribution<int>(0, kSeats - 1)(random);
    for (int m = 0; m < kMovesEach; ++m) {
      const int dice = std::uniform_int_distribution<int>(1, 6)(random);
      const TokenList legal = position.LegalMoves(seat, dice);
      if (!legal.Empty()) {
        // With an empty list the upper bound would be -1, below the lower one, which the
        // distribution does not allow; hence the check above.
        const int token = legal[std::uniform_int_distribution<int>(0, legal.Size() - 1)(random)];
        // Apply changes the position, so the captured tokens have to be looked up in a copy taken
        // beforehand.
        const Position before = position;
        const MoveResult result = position.Apply(seat, token, dice);
        ++moves;
        const std::string problem = position.Problem();
        ASSERT_EQ(problem, "") << "position " << p << ", move " << m << ": seat " << seat
                               << " token " << token << " with " << dice;
        ASSERT_NE(result.kind, MoveResult::Kind::None) << "a legal move moves its token";
        for (int t : result.captured) {
          ASSERT_TRUE(before.Token(result.capturedSeat, t).OnTheTrack());
        }
        if (result.won) break;
        // An extra throw skips the seat change below but still uses up one of the 200 rounds. A
        // seat without a legal move passes the turn on.
        if (result.extraThrow) continue;
      }
      seat = (seat + 1) % kSeats;
    }
  }
  // Rounds without a legal move check nothing, so at least a quarter must have moved a token: more
  // than 20000 of 80000.
  EXPECT_GT(moves, kPositions * kMovesEach / 4);
}

TEST(RulesProperty, EveryComputerChoosesOneOfTheMovableTokens) {
  std::mt19937 random(7);
  struct Draws {
    std::mt19937& random;
    // Here the upper end is excluded, while the standard distribution includes it, so Range(0, 4)
    // yields 0 to 3.
    int Range(int low, int high) {
      return std::uniform_int_distribution<int>(low, high - 1)(random);
    }
  } draws{random};
  for (int p = 0; p < 150; ++p) {
    const Position position = RandomPosition(random);
    const int seat = p % kSeats;
    const int dice = p % 6 + 1;
    const TokenList legal = position.LegalMoves(seat, dice);
    if (legal.Empty()) continue;
    for (int level = 0; level < kLevelCount; ++level) {
      const int token = ChooseToken(level, position, seat, dice, legal, SeatsInPlay::All(), draws);
      EXPECT_TRUE(legal.Contains(token)) << "level " << level << ", position " << p;
    }
  }
}

}  // namespace
}  // namespace homeward::rules
