#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "match/game.h"
#include "persistence/settings_keys.h"
#include "platform/headless/headless_session.h"
#include "rules/simulation.h"
#include "screens/game_behaviours.h"

namespace homeward {
namespace {

// Section index: moves and whole matches of the core against the match screen; the time of a
// computer's choice; the strength of each level against the random computer.

constexpr rules::PerSeat<int> kFourRandom{0, 0, 0, 0};

// The seeded draws of the game's generator without its queue of scripted values, which the
// core never needs: the same numbers for the same seed.
struct Draws {
  explicit Draws(std::uint64_t seed) : engine(seed) {}
  int Range(int low, int high) {
    return high <= low ? low : std::uniform_int_distribution<int>(low, high - 1)(engine);
  }
  std::mt19937_64 engine;
};

// A generator that costs next to nothing (SplitMix64, and a range by multiplication), so that
// the time of a simulated match is the core's own.
struct QuickDraws {
  explicit QuickDraws(std::uint64_t seed) : state(seed) {}
  int Range(int low, int high) {
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    z ^= z >> 31U;
    const auto span = static_cast<std::uint64_t>(high - low);
    return low + static_cast<int>(((z >> 32U) * span) >> 32U);
  }
  std::uint64_t state;
};

// Plays random legal moves on one board, a fresh one whenever a seat has won.
void BM_CoreAppliesMoves(benchmark::State& state) {
  QuickDraws random(1);
  rules::Position position;
  std::vector<std::pair<int, int>> throws(4096);
  for (auto& [seat, dice] : throws) {
    seat = random.Range(0, 4);
    dice = random.Range(1, 7);
  }
  size_t next = 0;
  long long moves = 0;
  for (auto _ : state) {
    const auto [seat, dice] = throws[next++ & 4095];
    const rules::TokenList legal = position.LegalMoves(seat, dice);
    if (legal.Empty()) continue;
    const rules::MoveResult result = position.Apply(seat, legal[next % legal.Size()], dice);
    ++moves;
    if (result.won) position = rules::Position();
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(moves);
}
BENCHMARK(BM_CoreAppliesMoves);

// A whole match of four random computers in the core: throws, choices and moves, with the
// generator the game plays with and with one that costs next to nothing.
template <class Generator>
void BM_CoreSimulatesAMatch(benchmark::State& state) {
  std::uint64_t seed = 1;
  long long throws = 0;
  for (auto _ : state) {
    Generator random(seed++);
    const rules::MatchOutcome outcome = rules::PlayMatch(kFourRandom, 0, random);
    throws += outcome.throws;
    benchmark::DoNotOptimize(outcome);
  }
  state.counters["throws/match"] =
      benchmark::Counter(static_cast<double>(throws), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CoreSimulatesAMatch<QuickDraws>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoreSimulatesAMatch<Draws>)->Unit(benchmark::kMicrosecond);

// The reference: the same kind of match played by the match screen on the headless backend at
// 20 frames a second, with every wait, walk and counter it shows.
void BM_MatchScreenPlaysAMatch(benchmark::State& state) {
  std::uint64_t seed = 1;
  long long throws = 0;
  for (auto _ : state) {
    HeadlessOptions options;
    options.assets = HOMEWARD_ASSETS;
    options.frameTime = 0.05;
    options.seed = seed++;
    options.registerBehaviours = RegisterGameBehaviours;
    HeadlessSession session(options);
    for (int seat = 0; seat < 4; ++seat) session.Prefs().SetInt(PlayerTypeKey(seat), Core::ai);
    session.LoadScreen("match");
    const auto& game = *dynamic_cast<Game*>(session.engine().FindBehaviour(Game::kTypeName));
    while (!game.IsFinished()) session.RunFrames(1);
    throws += session.Audio().PlayCount("dice_roll");
  }
  state.counters["throws/match"] =
      benchmark::Counter(static_cast<double>(throws), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MatchScreenPlaysAMatch)->Unit(benchmark::kMillisecond)->Iterations(20);

// The positions a computer meets in play: every choice of the first 40 seeded matches between
// searching computers, with its throw and what it may move.
struct Choice {
  rules::Position position;
  int seat;
  int dice;
  rules::TokenList movable;
};

const std::vector<Choice>& ChoicesFromPlay() {
  static const std::vector<Choice> choices = [] {
    std::vector<Choice> found;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
      Draws random(seed);
      rules::TurnState turn;
      for (int throws = 0; throws < 20000; ++throws) {
        const int seat = turn.seat;
        const int threshold = random.Range(rules::kSixThresholdLow, rules::kSixThresholdEnd);
        const int face = random.Range(1, 7);
        const rules::ThrowOutcome thrown = rules::Throw(turn, seat, threshold, face);
        if (thrown.movable.Empty()) continue;
        if (thrown.movable.Size() > 1) {
          found.push_back({turn.position, seat, thrown.face, thrown.movable});
        }
        const rules::MoveOutcome moved =
            rules::Move(turn, seat,
                        rules::ChooseSearching(turn.position, seat, thrown.face, thrown.movable,
                                               rules::SeatsInPlay::All()));
        for (int back : moved.result.captured) {
          rules::TokenBack(turn, moved.result.capturedSeat, back);
        }
        if (moved.result.won) break;
      }
    }
    return found;
  }();
  return choices;
}

// One choice among two or more movable tokens, at each level, with the slowest one seen.
void BM_ComputerChoice(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const std::vector<Choice>& choices = ChoicesFromPlay();
  Draws random(1);
  size_t next = 0;
  double slowest = 0.0;
  for (auto _ : state) {
    const Choice& choice = choices[next++ % choices.size()];
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(rules::ChooseToken(level, choice.position, choice.seat, choice.dice,
                                                choice.movable, rules::SeatsInPlay::All(), random));
    slowest = std::max(
        slowest, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  state.counters["slowest_us"] = slowest;
  state.counters["positions"] = static_cast<double>(choices.size());
}
BENCHMARK(BM_ComputerChoice)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// How often `level` wins against `others` over seeded matches, the strong seat taking each
// place at the table in turn; `seats` of 2 plays seats 0 and 2 only. The share is set against
// the one a seat of the same level as the others wins in the same run, the reference.
void Strength(benchmark::State& state, int level, int others, int seats, int matches) {
  auto shareOf = [&](int tested) {
    int wins = 0;
    for (int m = 0; m < matches; ++m) {
      rules::PerSeat<int> levels{others, seats == 4 ? others : -1, others,
                                 seats == 4 ? others : -1};
      const int seat = seats == 4 ? m % 4 : (m % 2) * 2;
      levels[seat] = tested;
      Draws random(static_cast<std::uint64_t>(100000 + m));
      int first = 0;
      while (levels[first] < 0) ++first;
      wins += rules::PlayMatch(levels, first, random).winner == seat ? 1 : 0;
    }
    return static_cast<double>(wins) / matches;
  };
  for (auto _ : state) {
    const double share = shareOf(level);
    const double reference = shareOf(others);
    state.counters["wins"] = share;
    state.counters["reference"] = reference;
    state.counters["ratio"] = share / reference;
  }
}
BENCHMARK_CAPTURE(Strength, level2_vs_three_level0, 2, 0, 4, 2000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Strength, level1_vs_three_level0, 1, 0, 4, 2000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Strength, level2_vs_level1_alone, 2, 1, 2, 2000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
}  // namespace homeward
