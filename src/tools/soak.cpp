/*
 * Plays whole matches headless, one after another in a single session, and gathers counts and
 * problems into a JSON report. A match begins by writing its roster and settings to the store,
 * clearing the saved match and loading the screen. Then a loop watches for stalls, checks a
 * settled board, lets PersonBot tap and runs one frame. The store's save counter links these
 * steps: a new save makes a check due and, after a set number, has the screen loaded again from
 * the save. One seeded generator feeds both the random rosters and the choice of token.
 */
#include "tools/soak.h"

#include <cmath>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "match/game.h"
#include "persistence/saved_match_keys.h"
#include "persistence/settings_keys.h"
#include "platform/game_object.h"
#include "platform/headless/headless_session.h"
#include "platform/store/memory_preference_store.h"
#include "screens/game_behaviours.h"
#include "tools/match_checks.h"
#include "tools/random_roster.h"
#include "tools/save_counting_store.h"

namespace homeward {

namespace {

// No turn takes this long: a match in which nobody throws for so long has stalled.
constexpr double kStallSeconds = 60.0;

// The objects a person taps, found once for each match screen: its seats' dice and token
// parents.
class PersonsControls {
 public:
  void Find(HeadlessSession& session) {
    // The first dice stands for all eight references: once a screen load has destroyed it, they
    // are looked up again on the new screen.
    if (dice_[0].Alive()) return;
    for (int seat = 0; seat < 4; ++seat) {
      const std::string index = "[" + std::to_string(seat) + "]";
      dice_[seat] = session.Select("Game.diceButtons" + index)->Ref();
      tokens_[seat] = session.Select("Game.tokenParents" + index)->Ref();
    }
  }
  [[nodiscard]] GameObject& Dice(int seat) const { return *dice_[seat]; }
  [[nodiscard]] GameObject& Tokens(int seat) const { return *tokens_[seat]; }

 private:
  std::array<ObjectRef, 4> dice_;
  std::array<ObjectRef, 4> tokens_;
};

// Taps what a person would: the seat's dice when it may throw, else one of its marked tokens,
// each once it has been offered for the person's delay.
class PersonBot {
 public:
  explicit PersonBot(double delay) : delay_(delay) {}

  // Queues one tap at most per call. The offer's start is remembered across frames and forgotten
  // after a tap or when nothing can be tapped: with a delay of 0.5 s, a dice offered at 10.0 is
  // tapped on the first frame at 10.5 or later.
  void Play(HeadlessSession& session, PersonsControls& controls, const Game& game,
            std::mt19937_64& random) {
    GameObject* tap = nullptr;
    std::vector<GameObject*> marked;
    const int seat = game.CurrentPlayer();
    if (game.GetPlayerTypes()[seat] == Core::pc) {
      controls.Find(session);
      GameObject* dice = &controls.Dice(seat);
      if (dice->ActiveInHierarchy() && dice->button()->Interactable()) tap = dice;
      GameObject* parent = &controls.Tokens(seat);
      for (int t = 0; tap == nullptr && t < parent->ChildCount(); ++t) {
        GameObject* token = parent->Child(t);
        if (token->ActiveInHierarchy() && token->button()->Interactable()) marked.push_back(token);
      }
    }
    if (tap == nullptr && marked.empty()) {
      offeredSince_ = kNotOffered;
      return;
    }
    const double now = session.engine().Clock().UnscaledTime();
    if (offeredSince_ == kNotOffered) offeredSince_ = now;
    if (now - offeredSince_ < delay_) return;
    offeredSince_ = kNotOffered;
    if (tap == nullptr) {
      // marked is not empty here, as the return above took that case, so size() - 1 cannot wrap
      // round.
      tap = marked[std::uniform_int_distribution<size_t>(0, marked.size() - 1)(random)];
    }
    session.engine().QueueTap(tap->Ref());
  }

 private:
  // The clock's time runs from 0, so no offer was ever made before this.
  static constexpr double kNotOffered = -1.0;
  double delay_;
  double offeredSince_ = kNotOffered;
};

// The roster of a run: the given one (computers at their levels, empty seats, people's seats),
// else two to four seats drawn at random, at least one of them a person's.
std::array<int, 4> Roster(const SoakOptions& options, std::mt19937_64& random) {
  if (!options.levels) return RandomRoster(random);
  std::array<int, 4> roster{};
  for (int seat = 0; seat < 4; ++seat) {
    // Whatever is neither of the two markers counts as a computer's level.
    const int level = (*options.levels)[seat];
    roster[seat] = level == kSoakEmptySeat    ? Core::none
                   : level == kSoakPersonSeat ? Core::pc
                                              : Core::ai;
  }
  return roster;
}

// Also sets the computers' levels again at each lookup, since a screen load brings a new Game that
// has not been given them; a negative level is skipped.
Game* MatchOf(HeadlessSession& session, const SoakOptions& options) {
  auto* game = dynamic_cast<Game*>(session.engine().FindBehaviour(Game::kTypeName));
  if (game != nullptr && options.levels) {
    for (int seat = 0; seat < 4; ++seat) {
      if ((*options.levels)[seat] >= 0) game->SetComputerLevel(seat, (*options.levels)[seat]);
    }
  }
  return game;
}

}  // namespace

nlohmann::json RunSoak(const SoakOptions& options) {
  std::clock_t cpuStart = std::clock();
  std::mt19937_64 random(options.seed);
  MemoryPreferenceStore memory;
  SaveCountingStore store(memory);
  HeadlessOptions headless;
  headless.assets = options.assets;
  headless.seed = options.seed;
  headless.frameTime = options.frameTime;
  headless.store = &store;
  headless.registerBehaviours = RegisterGameBehaviours;
  HeadlessSession session(headless);

  long long won = 0, throws = 0, longest = 0, violations = 0, mismatches = 0, resumes = 0;
  std::array<long long, 4> winsBySeat{};
  long long frames = 0, checks = 0;
  PersonsControls controls;
  PersonBot person(options.personDelay);
  nlohmann::json matchSeconds = nlohmann::json::array();
  nlohmann::json problems = nlohmann::json::array();
  auto report = [&problems](long long match, const std::string& what) {
    // The list stops at 20 entries, but the counters for violations and mismatches go on.
    if (problems.size() < 20) problems.push_back({{"match", match}, {"problem", what}});
  };

  for (long long match = 0; match < options.matches; ++match) {
    std::array<int, 4> roster = Roster(options, random);
    for (int seat = 0; seat < 4; ++seat) store.SetInt(PlayerTypeKey(seat), roster[seat]);
    for (const auto& [key, value] : options.settings) store.SetInt(key, value);
    // Has to come before the load: a save left by the match before would be taken up instead of a
    // new one starting.
    DeleteGameSaveKeys(store);
    session.LoadScreen("match");
    // Called just for the levels it sets; the loop looks the Game up again.
    MatchOf(session, options);
    const double matchStart = session.engine().Clock().UnscaledTime();
    // Play counts run on over the whole session, so a match's throws are the difference from this
    // start.
    const long long throwsBefore = session.Audio().PlayCount("dice_roll");
    long long savesSeen = store.Saves();
    long long lastThrows = -1;
    double lastThrowTime = session.engine().Clock().Time();
    long long handOvers = 0;
    bool settleCheckDue = false;
    for (;;) {
      Game* game = MatchOf(session, options);
      if (game == nullptr) break;
      if (game->IsFinished()) break;
      const long long thrown = session.Audio().PlayCount("dice_roll");
      const double now = session.engine().Clock().Time();
      if (thrown != lastThrows) {
        lastThrows = thrown;
        lastThrowTime = now;
      } else if (now - lastThrowTime > kStallSeconds && session.engine().Clock().TimeScale() > 0) {
        report(match, "nothing was thrown for " + std::to_string(kStallSeconds) + " s");
        break;
      }
      if (thrown - throwsBefore > options.throwLimit) {
        report(match, "no winner after " + std::to_string(options.throwLimit) + " throws");
        break;
      }
      // A hand-over makes the check due, but it waits until no sequence is pending, so that it
      // sees a board at rest. Hand-overs in between share one check, so there may be fewer checks
      // than saves.
      if (settleCheckDue && session.engine().Sequences().Waiting() == 0) {
        settleCheckDue = false;
        ++checks;
        if (std::string problem = game->Board().Problem(); !problem.empty()) {
          ++violations;
          report(match, problem);
        }
        if (std::string problem = CounterProblem(*game); !problem.empty()) {
          ++mismatches;
          report(match, problem);
        }
      }
      person.Play(session, controls, *game, random);
      session.RunFrames(1);
      ++frames;
      if (store.Saves() != savesSeen) {
        // One frame may save more than once, so the difference is added, not 1.
        handOvers += store.Saves() - savesSeen;
        savesSeen = store.Saves();
        settleCheckDue = true;
        // Every so many hand-overs the game is closed and opened again on the saved match.
        if (options.resumeEvery > 0 && handOvers >= options.resumeEvery) {
          handOvers = 0;
          ++resumes;
          // The saved keys are left in place, so the match goes on from its save. The old Game
          // must not be used after this; the loop looks it up again, and the check still due then
          // covers the resumed board.
          session.engine().LoadScreen("match");
          session.RunFrames(1);
          ++frames;
        }
      }
    }
    // The loop is left by a win, a stall, the throw limit or a missing Game, so the outcome is
    // read afresh. Matches given up add to the throws but not to won or matchSeconds.
    const Game* game = MatchOf(session, options);
    if (game != nullptr && game->IsFinished()) {
      ++won;
      const double seconds = session.engine().Clock().UnscaledTime() - matchStart;
      matchSeconds.push_back(std::round(seconds * 100.0) / 100.0);
      for (int seat = 0; seat < 4; ++seat) {
        if (game->Board().FinishedCount(seat) == game->Board().TokensPerSeat()) ++winsBySeat[seat];
      }
    }
    const long long matchThrows = session.Audio().PlayCount("dice_roll") - throwsBefore;
    throws += matchThrows;
    longest = std::max(longest, matchThrows);
  }
  const long long captures = session.Audio().PlayCount("kick");
  return {{"matches", options.matches},
          {"won", won},
          {"winsBySeat", winsBySeat},
          {"throws", throws},
          {"captures", captures},
          {"longestMatchThrows", longest},
          {"matchSeconds", matchSeconds},
          {"invariantViolations", violations},
          {"counterMismatches", mismatches},
          {"settledChecks", checks},
          {"saves", store.Saves()},
          {"resumes", resumes},
          {"frames", frames},
          {"cpuSeconds", static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC},
          {"problems", problems}};
}

}  // namespace homeward
