/*
 * Works out from the board which stack counters should be on screen, reads which ones are, and
 * compares the two lists. Expect builds the wanted list, Shown turns the active children of a
 * counter parent into the same form, and Compare pairs them off. The track is compared first, so a
 * finish problem is reported only when the track has none.
 */
#include "tools/match_checks.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "match/game.h"
#include "platform/game_object.h"

namespace homeward {

namespace {

struct Counter {
  Vector2 spot;
  std::string text;
};

// A counter sits 3 units above its place: three tokens at (10, 20) expect "3" at (10, 23), a lone
// token expects nothing.
void Expect(std::vector<Counter>& expected, Vector2 place, int count) {
  if (count >= 2) expected.push_back({{place.x, place.y + 3.0F}, std::to_string(count)});
}

std::vector<Counter> Shown(const GameObject* parent) {
  std::vector<Counter> shown;
  if (parent == nullptr) return shown;
  for (const auto& child : parent->Children()) {
    if (!child->ActiveSelf()) continue;
    // A child without a label gets an empty text, which matches no expected number.
    shown.push_back({child->Position(), child->text() != nullptr ? child->text()->Text() : ""});
  }
  return shown;
}

std::string Compare(std::vector<Counter> expected, std::vector<Counter> shown,
                    const std::string& where) {
  for (const Counter& want : expected) {
    auto found = std::find_if(shown.begin(), shown.end(), [&want](const Counter& have) {
      return SamePlace(have.spot, want.spot) && have.text == want.text;
    });
    if (found == shown.end()) {
      return "no " + where + " counter \"" + want.text + "\" at (" + std::to_string(want.spot.x) +
             ", " + std::to_string(want.spot.y) + ")";
    }
    // One shown counter answers for one expected counter, so whatever is left after the loop is
    // extra.
    shown.erase(found);
  }
  if (!shown.empty()) {
    return "an extra " + where + " counter \"" + shown.front().text + "\" at (" +
           std::to_string(shown.front().spot.x) + ", " + std::to_string(shown.front().spot.y) + ")";
  }
  return "";
}

}  // namespace

std::string CounterProblem(const Game& game) {
  const rules::Position& board = game.Board();
  std::vector<Counter> track;
  // Until the screen's first frame the match has read no board from its layout.
  const int fields = static_cast<int>(game.FieldPositions().size());
  for (int f = 0; f < fields; ++f) {
    const int owner = rules::StartFieldOwner(f);
    int seats = 0;
    for (int s = 0; s < Game::numberOfPlayers; ++s) seats += board.OnField(f, s).Empty() ? 0 : 1;
    for (int s = 0; s < Game::numberOfPlayers; ++s) {
      // With two tokens of seat 0 and one of seat 1 on a start field, seats is 2, so seat 0's
      // counter is expected at its shared place and seat 1 expects none.
      const bool shared = owner != -1 && seats > 1;
      const Vector2 place = shared ? game.SharedStartPosition(owner, s)
                                   : game.FieldPositions()[static_cast<size_t>(f)];
      Expect(track, place, board.OnField(f, s).Size());
    }
  }
  std::vector<Counter> finish;
  for (int s = 0; s < Game::numberOfPlayers; ++s) {
    Expect(finish, game.HomePosition(s, rules::kFinishSlot),
           board.InSlot(s, rules::kFinishSlot).Size());
  }
  std::string problem = Compare(track, Shown(game.TrackCounters()), "track");
  if (!problem.empty()) return problem;
  return Compare(finish, Shown(game.FinishCounters()), "finish");
}

}  // namespace homeward
