#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "match/game.h"
#include "match/token_button.h"
#include "persistence/saved_match_keys.h"
#include "persistence/settings_keys.h"
#include "platform/headless/headless_session.h"
#include "screens/game_behaviours.h"
#include "tools/match_checks.h"
#include "tools/random_roster.h"

namespace homeward {
namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOMEWARD_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HOMEWARD_SANITIZED 1
#endif

// Kept small for the suite that runs on every change, and smaller still under the sanitizers,
// which make every frame many times slower; the soak run plays many more. The phone-rate
// matches run at 60 frames a second, where the glides take longest to come to rest and so
// overlap most with what follows them.
#ifdef HOMEWARD_SANITIZED
constexpr int kWholeMatches = 8;
constexpr int kPhoneRateMatches = 2;
#else
constexpr int kWholeMatches = 40;
constexpr int kPhoneRateMatches = 8;
#endif
constexpr double kFrameTime = 1.0 / 20.0;
constexpr double kPhoneFrameTime = 1.0 / 60.0;
// Far above any real match, which the forced six keeps from dragging on.
constexpr long long kThrowLimit = 3000;
constexpr long long kFrameLimit = 400000;

// Where a settled token must stand, or be gliding to: its yard, its field (its seat's shared
// place on a start field it shares), its slot.
Vector2 ExpectedPlace(const Game& game, int seat, int token) {
  const TokenProperties& record = game.GetToken(seat, token);
  if (!record.IsOnBoard()) return record.SpawnPosition();
  if (record.IsHome()) return game.HomePosition(seat, record.HomeIndex());
  for (int o = 0; o < Game::numberOfPlayers; ++o) {
    if (Game::pStart[o] == record.StepIndex()) return game.GetStartPosition(seat, o);
  }
  return game.FieldPositions()[record.StepIndex()];
}

GameObject* TokenParent(const HeadlessSession& session, int seat) {
  return session.Select("Game.tokenParents[" + std::to_string(seat) + "]");
}

std::string PlaceProblem(const HeadlessSession& session, const Game& game) {
  for (int s = 0; s < Game::numberOfPlayers; ++s) {
    for (int t = 0; t < Game::tokensPerPlayer; ++t) {
      const GameObject& object = *TokenParent(session, s)->Child(t);
      const TokenButton& button = *object.GetBehaviour<TokenButton>();
      const Vector2 heading = button.doingStep ? button.stepPos : object.Position();
      const Vector2 wanted = ExpectedPlace(game, s, t);
      if (std::sqrt((heading - wanted).SqrMagnitude()) > 0.05F || !object.image()->Enabled()) {
        return "token " + std::to_string(t) + " of seat " + std::to_string(s) +
               " is not shown where its record puts it";
      }
    }
  }
  return "";
}

// A person who taps what the game offers: the dice when it blinks, else one of the marked
// tokens. Sometimes at once, while captures and rearrangements are still under way, sometimes
// only once the board has settled.
class Bot {
 public:
  explicit Bot(unsigned seed) : random_(seed) {}

  void Play(HeadlessSession& session, const Game& game) {
    const int seat = game.CurrentPlayer();
    std::vector<GameObject*> offered;
    GameObject* dice = session.Select("Game.diceButtons[" + std::to_string(seat) + "]");
    if (dice->button()->Interactable()) offered.push_back(dice);
    GameObject* parent = TokenParent(session, seat);
    for (int t = 0; t < parent->ChildCount(); ++t) {
      if (parent->Child(t)->button()->Interactable()) offered.push_back(parent->Child(t));
    }
    if (offered.empty()) {
      waitFrames_ = -1;
      return;
    }
    if (waitFrames_ < 0) {
      waitFrames_ = std::uniform_int_distribution<int>(0, 1)(random_) == 0
                        ? std::uniform_int_distribution<int>(0, 6)(random_)
                        : 1000;
    }
    const bool settled = session.engine().Sequences().Waiting() == 0;
    if (waitFrames_ > 0 && !settled) {
      --waitFrames_;
      return;
    }
    const size_t pick = std::uniform_int_distribution<size_t>(0, offered.size() - 1)(random_);
    session.engine().QueueTap(offered[pick]->Ref());
    waitFrames_ = -1;
  }

 private:
  std::mt19937 random_;
  int waitFrames_ = -1;
};

struct MatchResult {
  bool won = false;
  long long throws = 0;
  long long settledChecks = 0;
  std::string problem;
};

// `quicker`: with both switches for quicker matches on.
MatchResult PlayWholeMatch(unsigned seed, double frameTime, bool quicker = false) {
  std::mt19937 random(seed);
  HeadlessOptions options;
  options.assets = HOMEWARD_ASSETS;
  options.frameTime = frameTime;
  options.seed = seed;
  options.registerBehaviours = RegisterGameBehaviours;
  HeadlessSession session(options);
  const auto roster = RandomRoster(random);
  for (int seat = 0; seat < Game::numberOfPlayers; ++seat) {
    session.Prefs().SetInt(PlayerTypeKey(seat), roster[seat]);
  }
  if (quicker) {
    session.Prefs().SetInt(kAutoMoveKey, 1);
    session.Prefs().SetInt(kFastComputerKey, 1);
  }
  session.LoadScreen("match");
  session.RunFrames(1);
  Bot bot(seed);
  MatchResult result;
  auto& game = *dynamic_cast<Game*>(session.engine().FindBehaviour(Game::kTypeName));
  bool settleCheckDue = true;
  for (long long frame = 0; frame < kFrameLimit; ++frame) {
    result.throws = session.Audio().PlayCount("dice_roll");
    if (result.throws > kThrowLimit) {
      result.problem = "no winner after " + std::to_string(kThrowLimit) + " throws";
      return result;
    }
    if (game.IsFinished() && session.engine().Clock().TimeScale() == 0.0F) break;
    // Every hand-over to a person ends with nothing pending; the board is checked each time the
    // match comes to rest after anything has happened.
    if (session.engine().Sequences().Waiting() > 0) settleCheckDue = true;
    if (settleCheckDue && session.engine().Sequences().Waiting() == 0) {
      settleCheckDue = false;
      ++result.settledChecks;
      for (const std::string& problem :
           {game.Board().Problem(), CounterProblem(game), PlaceProblem(session, game)}) {
        if (!problem.empty()) {
          result.problem = problem + " (frame " + std::to_string(frame) + ")";
          return result;
        }
      }
    }
    if (game.GetPlayerTypes()[game.CurrentPlayer()] == Core::pc) bot.Play(session, game);
    session.RunFrames(1);
  }
  int winners = 0;
  for (int count : game.FinishedTokenCount()) winners += count == Game::tokensPerPlayer ? 1 : 0;
  result.won = game.IsFinished() && winners == 1 && !HasSavedMatch(session.Prefs());
  if (!result.won) result.problem = "the match did not end with one winner";
  return result;
}

TEST(WholeMatch, SeededMatchesEndWithOneWinnerAndTheBoardAndCountersAgreeWheneverSettled) {
  long long checks = 0;
  for (unsigned seed = 1; seed <= kWholeMatches + kPhoneRateMatches; ++seed) {
    const double frameTime = seed <= kWholeMatches ? kFrameTime : kPhoneFrameTime;
    const MatchResult result = PlayWholeMatch(seed, frameTime);
    EXPECT_EQ(result.problem, "") << "match " << seed << " after " << result.throws << " throws";
    EXPECT_TRUE(result.won) << "match " << seed;
    checks += result.settledChecks;
  }
  EXPECT_GT(checks, (kWholeMatches + kPhoneRateMatches) * 20)
      << "the matches settle often enough to be checked";
}

// Moves that go by themselves and a clock that runs at twice the speed for the computers change
// when things happen, never what: the matches still end and the board still agrees.
TEST(WholeMatch, WithTheQuickerSwitchesOnMatchesStillEndAndTheBoardAgrees) {
  for (unsigned seed = 1; seed <= kPhoneRateMatches; ++seed) {
    const double frameTime = seed % 2 == 0 ? kFrameTime : kPhoneFrameTime;
    const MatchResult result = PlayWholeMatch(100 + seed, frameTime, true);
    EXPECT_EQ(result.problem, "") << "match " << seed << " after " << result.throws << " throws";
    EXPECT_TRUE(result.won) << "match " << seed;
  }
}

}  // namespace
}  // namespace homeward
