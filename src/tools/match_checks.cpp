#include "tools/match_checks.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "match/game.h"
#include "platform/game_object.h"

namespace homeward {

namespace {

std::string Who(int seat, int token) {
  return "token " + std::to_string(token) + " of seat " + std::to_string(seat);
}

struct Counter {
  Vector2 spot;
  std::string text;
};

void Expect(std::vector<Counter>& expected, Vector2 place, size_t count) {
  if (count >= 2) expected.push_back({{place.x, place.y + 3.0F}, std::to_string(count)});
}

std::vector<Counter> Shown(const ObjectRef& parent) {
  std::vector<Counter> shown;
  GameObject* object = parent.Get();
  if (object == nullptr) return shown;
  for (const auto& child : object->Children()) {
    if (!child->ActiveSelf()) continue;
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
    shown.erase(found);
  }
  if (!shown.empty()) {
    return "an extra " + where + " counter \"" + shown.front().text + "\" at (" +
           std::to_string(shown.front().spot.x) + ", " + std::to_string(shown.front().spot.y) + ")";
  }
  return "";
}

}  // namespace

std::string BoardProblem(const Game& game) {
  const int fields = static_cast<int>(game.tokensOnFieldPosition.size());
  for (int s = 0; s < Game::numberOfPlayers; ++s) {
    for (int t = 0; t < Game::tokensPerPlayer; ++t) {
      const TokenProperties& token = game.tokens[s][t];
      std::vector<std::pair<int, int>> listed;  // (field or -1 - slot, count)
      for (int f = 0; f < fields; ++f) {
        auto n = std::count(game.tokensOnFieldPosition[f][s].begin(),
                            game.tokensOnFieldPosition[f][s].end(), t);
        if (n > 0) listed.emplace_back(f, static_cast<int>(n));
      }
      for (int k = 0; k < Game::homeSlotCount; ++k) {
        auto n = std::count(game.tokensOnHomePosition[s][k].begin(),
                            game.tokensOnHomePosition[s][k].end(), t);
        if (n > 0) listed.emplace_back(-1 - k, static_cast<int>(n));
      }
      std::vector<std::pair<int, int>> wanted;
      if (token.IsOnBoard() && !token.IsHome()) wanted.emplace_back(token.StepIndex(), 1);
      if (token.IsOnBoard() && token.IsHome()) wanted.emplace_back(-1 - token.HomeIndex(), 1);
      if (listed != wanted) return Who(s, t) + " is not listed where its record says it is";
      const bool yard =
          !token.IsOnBoard() && !token.IsHome() && !token.IsInFinish() && token.HomeIndex() == -1;
      const bool track =
          token.IsOnBoard() && !token.IsHome() && !token.IsInFinish() && token.HomeIndex() == -1;
      const bool column = token.IsOnBoard() && token.IsHome() && !token.IsInFinish() &&
                          token.HomeIndex() >= 0 && token.HomeIndex() <= 4;
      const bool finish =
          token.IsOnBoard() && token.IsHome() && token.IsInFinish() && token.HomeIndex() == 5;
      if (!yard && !track && !column && !finish) return Who(s, t) + " is in no possible state";
    }
  }
  for (int f = 0; f < fields; ++f) {
    if (std::find(Game::pStart.begin(), Game::pStart.end(), f) != Game::pStart.end()) continue;
    int seats = 0;
    for (int s = 0; s < Game::numberOfPlayers; ++s) {
      seats += game.tokensOnFieldPosition[f][s].empty() ? 0 : 1;
    }
    if (seats > 1) return "field " + std::to_string(f) + " holds tokens of two seats";
  }
  return "";
}

std::string CounterProblem(const Game& game) {
  std::vector<Counter> track;
  const int fields = static_cast<int>(game.tokensOnFieldPosition.size());
  for (int f = 0; f < fields; ++f) {
    auto owner = std::find(Game::pStart.begin(), Game::pStart.end(), f);
    int seats = 0;
    for (int s = 0; s < Game::numberOfPlayers; ++s) {
      seats += game.tokensOnFieldPosition[f][s].empty() ? 0 : 1;
    }
    for (int s = 0; s < Game::numberOfPlayers; ++s) {
      size_t count = game.tokensOnFieldPosition[f][s].size();
      bool shared = owner != Game::pStart.end() && seats > 1;
      Vector2 place =
          shared ? game.pos_in_pStart[owner - Game::pStart.begin()][s] : game.fieldPositions[f];
      Expect(track, place, count);
    }
  }
  std::vector<Counter> finish;
  for (int s = 0; s < Game::numberOfPlayers; ++s) {
    Expect(finish, game.homePositions[s][5].Position(), game.tokensOnHomePosition[s][5].size());
  }
  std::string problem = Compare(track, Shown(game.tokenCountParent), "track");
  if (!problem.empty()) return problem;
  return Compare(finish, Shown(game.tokenHomeCountParent), "finish");
}

}  // namespace homeward
