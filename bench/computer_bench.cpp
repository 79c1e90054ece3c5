#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "rules/computer.h"
#include "rules/turns.h"

namespace homeward {
namespace {

// Section index: the positions computers meet; the slowest searching choice; the strength of
// each level against the one below it, seats taken alternately.

// The seeded draws of the game's generator, as the core's matches take them.
struct Draws {
  explicit Draws(std::uint64_t seed) : engine(seed) {}
  int Range(int low, int high) {
    return high <= low ? low : std::uniform_int_distribution<int>(low, high - 1)(engine);
  }
  std::mt19937_64 engine;
};

struct Choice {
  rules::Position position;
  int seat;
  int dice;
  rules::TokenList movable;
  rules::SeatsInPlay inPlay;
};

// Plays one match with the match screen's turn rules, handing every choice of two or more
// tokens to `met` before the seat's level makes it. The winner, or -1 at the throw limit.
template <class Met>
int PlayMatch(const rules::PerSeat<int>& levels, int firstSeat, std::uint64_t seed, Met met) {
  Draws random(seed);
  rules::SeatsInPlay inPlay;
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    if (levels[seat] >= 0) inPlay.Add(seat);
  }
  rules::Position position;
  rules::PerSeat<int> rounds{};
  int seat = firstSeat;
  for (int throws = 0; throws < 20000; ++throws) {
    // The threshold, then the face, as the match screen draws them.
    const bool forced = rules::SixIsForced(
        rounds[seat], random.Range(rules::kSixThresholdLow, rules::kSixThresholdEnd));
    const int drawn = random.Range(1, 7);
    const int dice = forced ? 6 : drawn;
    rounds[seat] = rules::RoundsWithoutSixAfter(rounds[seat], dice);
    const rules::TokenList movable = position.LegalMoves(seat, dice);
    if (movable.Empty()) {
      if (dice != 6) seat = inPlay.After(seat);
      continue;
    }
    if (movable.Size() > 1) met(Choice{position, seat, dice, movable, inPlay}, levels[seat]);
    const int token =
        rules::ChooseToken(levels[seat], position, seat, dice, movable, inPlay, random);
    const rules::MoveResult result = position.Apply(seat, token, dice);
    if (result.won) return seat;
    if (!result.extraThrow) seat = inPlay.After(seat);
  }
  return -1;
}

// Every choice a searching seat meets in seeded matches against greedy seats, four seats and
// two, the kinds of table the game offers.
const std::vector<Choice>& SearchingChoices() {
  static const std::vector<Choice> choices = [] {
    std::vector<Choice> found;
    auto keep = [&found](const Choice& choice, int level) {
      if (level == rules::kSearchingLevel) found.push_back(choice);
    };
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
      PlayMatch({2, 1, 2, 1}, static_cast<int>(seed % 4), seed, keep);
      PlayMatch({2, -1, 1, -1}, 0, seed + 1000, keep);
      PlayMatch({2, 2, 2, 2}, 0, seed + 2000, keep);
    }
    return found;
  }();
  return choices;
}

// The time of each searching choice, the fastest of three tries so that a moment the machine
// spends elsewhere does not count as the choice's own; the slowest position sets the figure.
void BM_SlowestSearchingChoice(benchmark::State& state) {
  const std::vector<Choice>& choices = SearchingChoices();
  Draws random(1);
  double slowest = 0.0;
  double total = 0.0;
  for (auto _ : state) {
    slowest = 0.0;
    total = 0.0;
    for (const Choice& choice : choices) {
      double fastest = 1e300;
      for (int attempt = 0; attempt < 3; ++attempt) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(rules::ChooseToken(rules::kSearchingLevel, choice.position,
                                                    choice.seat, choice.dice, choice.movable,
                                                    choice.inPlay, random));
        fastest = std::min(fastest, std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
      }
      slowest = std::max(slowest, fastest);
      total += fastest;
    }
  }
  state.counters["positions"] = static_cast<double>(choices.size());
  state.counters["slowest_ms"] = slowest;
  state.counters["mean_ms"] = total / static_cast<double>(choices.size());
}
BENCHMARK(BM_SlowestSearchingChoice)->Unit(benchmark::kSecond)->Iterations(1);

// The share of seeded matches that the seats of `strong` win against as many of `weak`, sitting
// alternately (seats 0 and 2 against 1 and 3), each match begun by the next seat in turn.
void Alternating(benchmark::State& state, int strong, int weak, int matches) {
  for (auto _ : state) {
    int wins = 0;
    int ended = 0;
    for (int m = 0; m < matches; ++m) {
      const int winner =
          PlayMatch({strong, weak, strong, weak}, m % 4, static_cast<std::uint64_t>(500000 + m),
                    [](const Choice&, int) {});
      ended += winner >= 0 ? 1 : 0;
      wins += winner == 0 || winner == 2 ? 1 : 0;
    }
    state.counters["wins"] = static_cast<double>(wins) / matches;
    state.counters["ended"] = static_cast<double>(ended) / matches;
  }
}
BENCHMARK_CAPTURE(Alternating, level2_vs_level1, 2, 1, 2000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Alternating, level1_vs_level0, 1, 0, 2000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
}  // namespace homeward
