// The quicker rules on the match screen: each seat's first token out on its start field at the
// start, and two tokens per seat, whose second finished token wins. Both are off unless stored
// on; a saved match keeps the rules it began with.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "match_session.h"
#include "persistence/saved_match_keys.h"
#include "persistence/saved_match_record.h"
#include "tools/match_checks.h"

namespace homeward {
namespace {

using testing::MatchSession;
using testing::Roster;

constexpr int pc = Core::pc;
constexpr int ai = Core::ai;
constexpr int none = Core::none;
const Roster kAgainstComputers{pc, ai, ai, ai};

void Choose(MatchSession& match, bool oneTokenOut, bool twoTokens) {
  match.session().Prefs().SetInt(kOneTokenOutKey, oneTokenOut ? 1 : 0);
  match.session().Prefs().SetInt(kTwoTokensKey, twoTokens ? 1 : 0);
}

TEST(QuickerRules, AMatchIsTheStandardOneUnlessTheyAreSwitchedOn) {
  MatchSession match(&kAgainstComputers);
  match.Open();
  const Game& game = match.game();
  EXPECT_TRUE(game.Variant().Standard());
  EXPECT_EQ(game.Board().TokensPerSeat(), 4);
  for (int s = 0; s < 4; ++s) {
    for (int t = 0; t < 4; ++t) {
      EXPECT_TRUE(match.Token(s, t).ActiveSelf());
      EXPECT_FALSE(game.Board().Token(s, t).IsOnBoard());
    }
  }
  const nlohmann::json dump = match.Dump();
  EXPECT_FALSE(dump["oneTokenOut"].get<bool>());
  EXPECT_FALSE(dump["twoTokens"].get<bool>());
}

TEST(QuickerRules, OneTokenOutStartsEverySeatInPlayWithItsFirstTokenOnItsStartField) {
  const Roster roster{pc, ai, none, pc};
  MatchSession match(&roster);
  Choose(match, true, false);
  match.Open();
  const Game& game = match.game();
  EXPECT_TRUE(game.Variant().oneTokenOut);
  EXPECT_EQ(game.Board().Problem(), "");
  for (int s = 0; s < 4; ++s) {
    const int start = Game::pStart[s];
    const bool out = roster[s] != none;
    EXPECT_EQ(game.Board().OnField(start, s).ToVector(),
              out ? std::vector<int>{0} : std::vector<int>{})
        << "seat " << s;
    const Vector2 place = out ? game.FieldPositions()[start] : game.GetToken(s, 0).SpawnPosition();
    EXPECT_TRUE(SamePlace(match.Token(s, 0).Position(), place)) << "seat " << s;
    for (int t = 1; t < 4; ++t) {
      EXPECT_FALSE(game.Board().Token(s, t).IsOnBoard()) << "seat " << s << " token " << t;
      EXPECT_TRUE(SamePlace(match.Token(s, t).Position(), game.GetToken(s, t).SpawnPosition()));
    }
  }
  EXPECT_TRUE(match.Dump()["trackCounters"].empty()) << "one token a seat makes no stack";
  EXPECT_EQ(game.CurrentPlayer(), 0) << "the person's seat begins as ever";

  // The very first throw moves the token that is out, with any face.
  match.Throw(0, 3);
  EXPECT_TRUE(match.TokenBlinking(0, 0));
  EXPECT_TRUE(match.TokenTappable(0, 0));
  for (int t = 1; t < 4; ++t) EXPECT_FALSE(match.TokenTappable(0, t));
  match.TapToken(0, 0);
  EXPECT_EQ(match.OnField(Game::pStart[0] + 3, 0), (std::vector<int>{0}));
}

TEST(QuickerRules, TwoTokensPerSeatHidesTheOtherTwoAndASixOffersOnlyTheFirstTwo) {
  MatchSession match(&kAgainstComputers);
  Choose(match, false, true);
  match.Open();
  const Game& game = match.game();
  EXPECT_EQ(game.Board().TokensPerSeat(), 2);
  EXPECT_TRUE(match.Dump()["twoTokens"].get<bool>());
  for (int s = 0; s < 4; ++s) {
    for (int t = 0; t < 4; ++t) {
      EXPECT_EQ(match.Token(s, t).ActiveSelf(), t < 2) << "seat " << s << " token " << t;
    }
  }
  match.Throw(0, 6);
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(match.TokenTappable(0, t), t < 2) << "token " << t;
    EXPECT_EQ(match.TokenBlinking(0, t), t < 2) << "token " << t;
  }
}

// Seat 0 has one token finished and the other in slot 3: a throw of 2 brings the second home.
TEST(QuickerRules, TheSecondFinishedTokenWinsAMatchOfTwoTokensAndOnlySuchAMatch) {
  for (const bool twoTokens : {true, false}) {
    const std::string what = twoTokens ? "two tokens per seat" : "four tokens per seat";
    MatchSession match(&kAgainstComputers);
    Choose(match, false, twoTokens);
    match.Open();
    match.PutInHome(0, 0, 5);
    match.PutInHome(0, 1, 3);
    const double tap = match.Move(0, 1, 2);
    Game& game = match.game();
    EXPECT_EQ(game.FinishedTokenCount()[0], 2) << what;
    EXPECT_EQ(game.IsFinished(), twoTokens) << what;
    EXPECT_EQ(HasSavedMatch(match.session().Prefs()), !twoTokens) << what;
    GameObject& window = *match.session().Select("GameUI.winnerWindow");
    const bool shown = match.RunUntil([&] { return window.ActiveSelf(); }, 4.0);
    EXPECT_EQ(shown, twoTokens) << what;
    const std::vector<std::pair<double, std::string>> sounds = match.SoundsPlayed(tap + 0.01);
    const bool cheered = std::any_of(sounds.begin(), sounds.end(), [](const auto& played) {
      return played.second == "player_wins";
    });
    EXPECT_EQ(cheered, twoTokens) << what << ": the last finisher's sound";
    const nlohmann::json counters = match.Dump()["finishCounters"];
    ASSERT_EQ(counters.size(), 1U) << what;
    EXPECT_EQ(counters[0]["text"], "2") << what;
    EXPECT_TRUE(counters[0]["shown"].get<bool>()) << what;
  }
}

TEST(QuickerRules, TheStackCountersCountTheTwoTokensOfASeat) {
  const Roster people{pc, pc, none, none};
  MatchSession match(&people);
  Choose(match, true, true);
  match.Open();
  match.PutOnTrack(0, 1, Game::pStart[0] + 3, false);
  match.Move(0, 0, 3);
  // The counter comes once the walk is over; the next seat then waits for its person.
  match.Run(3.0);
  EXPECT_EQ(match.OnField(Game::pStart[0] + 3, 0), (std::vector<int>{1, 0}));
  EXPECT_EQ(CounterProblem(match.game()), "");
  const nlohmann::json counters = match.Dump()["trackCounters"];
  ASSERT_EQ(counters.size(), 1U) << counters.dump();
  EXPECT_EQ(counters[0]["text"], "2");
}

// A match begun with the quicker rules goes on by them after it is closed, whatever the
// settings say by then, and a standard match stays standard.
TEST(QuickerRules, AResumedMatchKeepsTheRulesItBeganWith) {
  for (const bool quick : {true, false}) {
    const std::string what = quick ? "begun quick" : "begun standard";
    MatchSession match(&kAgainstComputers);
    Choose(match, quick, quick);
    match.Open();
    // The token out moves, or a token enters: either way it has not come round far enough for
    // the save to hold a flag that the move is yet to bring up to date.
    match.Move(0, 0, quick ? 4 : 6);
    ASSERT_TRUE(HasSavedMatch(match.session().Prefs())) << what;
    EXPECT_EQ(match.session().Prefs().HasKey(kMatchVariantKey), quick) << what;
    const rules::Position saved = match.game().Board();
    Choose(match, !quick, !quick);

    match.session().LoadScreen("match");
    match.session().RunFrames(1);
    const Game& game = match.game();
    EXPECT_FALSE(game.IsNewGame()) << what;
    EXPECT_EQ(game.Variant(), (rules::MatchVariant{quick, quick})) << what;
    EXPECT_EQ(game.Board().TokensPerSeat(), quick ? 2 : 4) << what;
    EXPECT_EQ(game.Board(), saved) << what;
    for (int t = 0; t < 4; ++t) {
      EXPECT_EQ(match.Token(1, t).ActiveSelf(), !quick || t < 2) << what << ": token " << t;
    }
  }
}

TEST(QuickerRules, ARecordWrittenWithoutTheRulesResumesAsAStandardMatch) {
  MatchSession match(&kAgainstComputers);
  Choose(match, true, true);
  SavedMatch record;
  record.currentPlayer = 0;
  record.diceSave = 3333;
  record.position.Put(0, 2, rules::TokenState::OnTrack(30, 28, true));
  record.position.Put(1, 3, rules::TokenState::InColumn(5, 55, true));
  WriteSavedMatch(match.session().Prefs(), record);
  ASSERT_FALSE(match.session().Prefs().HasKey(kMatchVariantKey));
  match.Open();
  const Game& game = match.game();
  EXPECT_FALSE(game.IsNewGame());
  EXPECT_TRUE(game.Variant().Standard());
  EXPECT_EQ(game.Board().TokensPerSeat(), 4);
  EXPECT_TRUE(match.Token(0, 2).ActiveSelf()) << "the token out is shown";
  EXPECT_TRUE(SamePlace(match.Token(0, 2).Position(), game.FieldPositions()[30]));
  EXPECT_TRUE(game.Board().OnField(Game::pStart[0], 0).Empty()) << "nothing put out on resume";
  // It is saved on as it was read: still without the key.
  match.Throw(0, 3);
  match.TapToken(0, 2);
  EXPECT_FALSE(match.session().Prefs().HasKey(kMatchVariantKey));
}

TEST(QuickerRules, AComputerOfEveryLevelPlaysOnlyTheTokensItsSeatPlays) {
  for (int level = 0; level < 3; ++level) {
    const Roster computers{ai, ai, none, none};
    MatchSession match(&computers);
    Choose(match, true, true);
    match.session().Prefs().SetInt(kComputerLevelKey, level);
    match.Open();
    ASSERT_TRUE(match.RunUntil([&] { return match.game().IsFinished(); }, 1200.0))
        << "level " << level;
    const rules::Position& board = match.game().Board();
    EXPECT_EQ(board.Problem(), "") << "level " << level;
    EXPECT_TRUE(board.FinishedCount(0) == 2 || board.FinishedCount(1) == 2) << "level " << level;
  }
}

}  // namespace
}  // namespace homeward
