/*
 * Plays a finished match again from its published events and names the first one that does not
 * come out the same. The seed in the last event restarts the generator, which is shared by the
 * throws and the computer's choices, so draws must be made in the same number and order as in the
 * room. Seat, face and movable tokens are carried from a throw to the move that answers it.
 * MovableProblem keeps no state and compares one published list with the legal moves of a
 * position.
 */
#include "support/room_replay.h"

#include <algorithm>
#include <set>

#include "net/room_match.h"
#include "rules/computer.h"

namespace homeward::testing {

namespace {

// Two hex digits make one byte: "0aff" gives 10 and 255. An odd last digit is dropped, a short
// text leaves the remaining bytes zero, and digits beyond the seed's size are ignored.
net::RoomSeed SeedOf(const std::string& hex) {
  net::RoomSeed seed{};
  for (std::size_t i = 0; i < seed.size() && 2 * i + 1 < hex.size(); ++i) {
    seed[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  }
  return seed;
}

}  // namespace

std::string MovableProblem(const rules::Position& position, int seat, int face,
                           const std::vector<int>& movable) {
  const rules::TokenList legal = position.LegalMoves(seat, face);
  for (int token : movable) {
    if (!legal.Contains(token)) return "a token the rules do not let move";
  }
  // Left out only a token in its yard: one the screens still show on its way back.
  for (int token : legal) {
    const bool listed = std::find(movable.begin(), movable.end(), token) != movable.end();
    if (!listed && position.Token(seat, token).Where() != rules::TokenState::Place::Yard) {
      return "a movable token left out";
    }
  }
  return {};
}

std::string ReplayProblem(const std::vector<net::Event>& events) {
  // Only a Won event in last place is accepted, because the seed is read from that event.
  if (events.empty() || events.back().kind != net::Event::Kind::Won) return "no win to replay";
  rules::ReplayRandom random = net::RandomFromSeed(SeedOf(events.back().seed));
  rules::Position position;
  rules::SeatsInPlay inPlay;
  rules::PerSeat<int> roundsWithoutSix{};
  rules::PerSeat<net::SeatKind> kinds{};
  int level = 0;
  int seat = 0;
  int face = 0;
  rules::TokenList movable;
  std::set<int> handed;
  bool computerThisThrow = false;
  for (const net::Event& event : events) {
    const std::string at = " at event " + std::to_string(event.n);
    switch (event.kind) {
      case net::Event::Kind::Started:
        kinds = event.kinds;
        level = event.level;
        for (int s = 0; s < rules::kSeats; ++s) {
          if (kinds[s] != net::SeatKind::Empty) inPlay.Add(s);
        }
        seat = event.first;
        break;
      case net::Event::Kind::Thrown: {
        if (event.seat != seat) return "another seat threw" + at;
        // Both draws are made at every throw, even when a forced six leaves the second unused;
        // skipping one would shift all later draws.
        const int threshold = random.Range(rules::kSixThresholdLow, rules::kSixThresholdEnd);
        const int drawn = random.Range(1, 7);
        const bool forced = rules::SixIsForced(roundsWithoutSix[seat], threshold);
        if (forced) roundsWithoutSix[seat] = 0;
        face = forced ? 6 : drawn;
        roundsWithoutSix[seat] = rules::RoundsWithoutSixAfter(roundsWithoutSix[seat], face);
        if (face != event.face) return "another face" + at;
        const std::string problem = MovableProblem(position, seat, face, event.movable);
        if (!problem.empty()) return problem + at;
        movable.Clear();
        for (int token : event.movable) movable.Add(token);
        // No Moved event answers a throw without movable tokens, so the turn passes here, unless a
        // six lets the same seat throw again.
        if (movable.Empty()) {
          computerThisThrow = false;
          if (face != 6) seat = inPlay.After(seat);
        }
        break;
      }
      case net::Event::Kind::Moved: {
        if (event.seat != seat || !movable.Contains(event.token)) return "another move" + at;
        const bool computer =
            kinds[seat] == net::SeatKind::Computer || handed.count(seat) > 0 || computerThisThrow;
        // The choice must be made before the move is applied, and only for a computer: ChooseToken
        // is handed the generator, and a draw made for a person's move would put the replay out of
        // step.
        if (computer && rules::ChooseToken(level, position, seat, face, movable, inPlay, random) !=
                            event.token) {
          return "another computer choice" + at;
        }
        const rules::MoveResult result = position.Apply(seat, event.token, face);
        // With the list empty, a second move for the same throw is refused.
        movable.Clear();
        computerThisThrow = false;
        if (!result.won && !result.extraThrow) seat = inPlay.After(seat);
        break;
      }
      case net::Event::Kind::TimedOut:
        // Holds for the current throw only: the move, or a throw with nothing to move, clears it.
        computerThisThrow = true;
        break;
      case net::Event::Kind::ToComputer:
        handed.insert(event.seat);
        break;
      case net::Event::Kind::BackToPerson:
        handed.erase(event.seat);
        break;
      default:
        break;
    }
  }
  if (position.FinishedCount(events.back().seat) != 4) return "no win in the replay";
  return {};
}

}  // namespace homeward::testing
