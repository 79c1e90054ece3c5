#include "support/room_replay.h"

#include <set>

#include "net/room_match.h"
#include "net/room_random.h"

namespace homeward::testing {

namespace {

net::RoomRandom::Seed SeedOf(const std::string& hex) {
  net::RoomRandom::Seed seed{};
  for (std::size_t i = 0; i < seed.size() && 2 * i + 1 < hex.size(); ++i) {
    seed[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  }
  return seed;
}

}  // namespace

std::string ReplayProblem(const std::vector<net::Event>& events) {
  if (events.empty() || events.back().kind != net::Event::Kind::Won) return "no win to replay";
  net::RoomRandom random(SeedOf(events.back().seed));
  net::RoomMatch match;
  rules::PerSeat<net::SeatKind> kinds{};
  int level = 0;
  std::set<int> handed;
  bool computerThisThrow = false;
  for (const net::Event& event : events) {
    const std::string at = " at event " + std::to_string(event.n);
    switch (event.kind) {
      case net::Event::Kind::Started:
        kinds = event.kinds;
        level = event.level;
        for (int seat = 0; seat < rules::kSeats; ++seat) {
          if (kinds[seat] != net::SeatKind::Empty) match.inPlay.Add(seat);
        }
        match.seat = event.first;
        break;
      case net::Event::Kind::Thrown:
        if (event.seat != match.seat) return "another seat threw" + at;
        match.Throw(random);
        if (match.face != event.face) return "another face" + at;
        if (!match.awaitingMove) computerThisThrow = false;
        break;
      case net::Event::Kind::Moved: {
        const bool computer = kinds[event.seat] == net::SeatKind::Computer ||
                              handed.count(event.seat) > 0 || computerThisThrow;
        if (computer && match.ComputerChoice(level, random) != event.token) {
          return "another computer choice" + at;
        }
        if (!match.movable.Contains(event.token)) return "a move the rules do not allow" + at;
        match.Move(event.token);
        computerThisThrow = false;
        break;
      }
      case net::Event::Kind::TimedOut:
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
  if (match.position.FinishedCount(events.back().seat) != 4) return "no win in the replay";
  return {};
}

}  // namespace homeward::testing
