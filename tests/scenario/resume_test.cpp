/*
 * Checks that a stored match comes back as it was left, and that a save taken in play can be
 * resumed. Most tests write a hand-built record into the session's store before the match screen
 * loads, then compare the game's tokens, its occupancy tables, the placed objects, the dice and
 * the counters with that record. The last two go the other way: they let a match save itself,
 * start a second game on what was stored and compare the two. The record has to be in the store
 * first, because the screen reads it as it loads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "match_session.h"
#include "persistence/saved_match_keys.h"
#include "persistence/saved_match_record.h"
#include "platform/game_object.h"
#include "platform/store/sqlite_preference_store.h"
#include "screens/game_behaviours.h"
#include "support/field_values.h"
#include "support/temp_path.h"
#include "support/token_records.h"
#include "tools/match_checks.h"
#include "tools/save_counting_store.h"

namespace homeward::testing {
namespace {

// An on-board token outside its column: slot -1 and the last two flags false. The fifth argument
// comes back as DidPassFirst6 after a resume, so it follows the count: 13 or 18 steps give true, 0
// steps give false.
rules::TokenState OnTrack(int field, int steps) {
  return TokenRecord(field, steps, -1, true, steps > 5, false, false);
}

// Seat 0 has two tokens on seat 1's start field, which seat 1 shares with one token; seat 2
// has a token in its column and three finished; seat 3 has a token sent back by a capture.
SavedMatch Arranged(int toPlay) {
  SavedMatch match;
  match.currentPlayer = toPlay;
  // One digit for each seat, seat 0 first: seat 0 shows a 2, seat 1 a 4, seat 2 a 6 and seat 3 a
  // 1.
  match.diceSave = 2461;
  // Field and step count agree with each other: 15 - 13 and 20 - 18 both put seat 0's start on
  // field 2, while seat 1's token has 0 steps on 15.
  match.position.Put(0, 0, OnTrack(15, 13));
  match.position.Put(0, 1, OnTrack(15, 13));
  match.position.Put(0, 2, OnTrack(20, 18));
  match.position.Put(1, 3, OnTrack(15, 0));
  // A token in the column has no track field, so the first value is -1 and the third names the
  // slot: 3 on the way, 5 at the finish. The last flag is set for the finished three alone.
  match.position.Put(2, 0, TokenRecord(-1, 50, 3, true, true, true, false));
  for (int t = 1; t < 4; ++t)
    match.position.Put(2, t, TokenRecord(-1, 50, 5, true, true, true, true));
  match.position.Put(3, 1, TokenRecord(41, 0, -1, false, false, false, false));
  return match;
}

class ResumeTest : public ::testing::Test {
 protected:
  void Open(const Roster& roster, int toPlay) {
    match = std::make_unique<MatchSession>(&roster);
    // Written between construction and opening: the store comes with the new session, and the
    // screen looks for a record when it loads.
    WriteSavedMatch(match->session().Prefs(), Arranged(toPlay));
    match->Open();
  }
  std::unique_ptr<MatchSession> match;
};

TEST_F(ResumeTest, RestoresTheRecordsAndTheOccupancy) {
  Open({Core::pc, Core::pc, Core::pc, Core::pc}, 1);
  Game& game = match->game();
  EXPECT_FALSE(game.IsNewGame());
  EXPECT_EQ(game.CurrentPlayer(), 1);
  EXPECT_EQ(game.DiceSave(), 2461);
  EXPECT_EQ(game.FinishedTokenCount(), (Game::PerSeat<int>{0, 0, 3, 0}));
  EXPECT_EQ(game.Board().OnField(15, 0).ToVector(), (std::vector<int>{0, 1}));
  EXPECT_EQ(game.Board().OnField(15, 1).ToVector(), (std::vector<int>{3}));
  EXPECT_EQ(game.Board().Holder(15), 1) << "the highest seat restored there";
  EXPECT_EQ(game.Board().Holder(20), 0);
  EXPECT_EQ(game.Board().InSlot(2, 3).ToVector(), (std::vector<int>{0}));
  EXPECT_EQ(game.Board().InSlot(2, 5).ToVector(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(game.Board().OnField(41, 3).Empty()) << "a yard token enters no table";
  EXPECT_EQ(game.GetToken(3, 1).StepIndex(), 41);
  EXPECT_FALSE(game.GetToken(3, 1).IsOnBoard());
  EXPECT_EQ(game.GetToken(0, 2).StepCount(), 18);
  EXPECT_TRUE(game.GetToken(0, 2).DidPassFirst6());
}

TEST_F(ResumeTest, PlacesTokensWithSharedStartPositionsAndShowsTheSavedDice) {
  Open({Core::pc, Core::pc, Core::pc, Core::pc}, 1);
  Game& game = match->game();
  // Two seats on one start field get different places: seat 0's guests stand at (1, 0), the
  // owner's token at (1, 1). Field 20 holds one seat and uses the plain field position.
  EXPECT_TRUE(SamePlace(match->Token(0, 0).Position(), game.SharedStartPosition(1, 0)));
  EXPECT_TRUE(SamePlace(match->Token(0, 1).Position(), game.SharedStartPosition(1, 0)));
  EXPECT_TRUE(SamePlace(match->Token(1, 3).Position(), game.SharedStartPosition(1, 1)));
  EXPECT_TRUE(SamePlace(match->Token(0, 2).Position(), game.FieldPositions()[20]));
  EXPECT_TRUE(SamePlace(match->Token(2, 0).Position(), game.HomePosition(2, 3)));
  EXPECT_TRUE(SamePlace(match->Token(2, 1).Position(), game.HomePosition(2, 5)));
  EXPECT_TRUE(SamePlace(match->Token(3, 1).Position(), game.GetToken(3, 1).SpawnPosition()));
  // The digits of the saved 2461. The sprites start with face 1 at index 0, so seat 2's 6 is found
  // at index 5.
  const std::array<int, 4> faces{2, 4, 6, 1};
  for (int s = 0; s < 4; ++s) {
    const std::string dice = "Game.diceImage[" + std::to_string(s) + "]";
    EXPECT_EQ(match->session().Select(dice)->image()->Sprite(),
              FieldValues(game, "diceNumberSprites").sprites[faces[s] - 1].name);
  }
}

TEST_F(ResumeTest, TheCountersArePutUpAtOnce) {
  Open({Core::pc, Core::pc, Core::pc, Core::pc}, 1);
  nlohmann::json dump = match->Dump();
  Game& game = match->game();
  ASSERT_EQ(dump["finishCounters"].size(), 1U) << dump["finishCounters"].dump();
  const nlohmann::json& finish = dump["finishCounters"][0];
  EXPECT_EQ(finish["text"], "3");
  EXPECT_TRUE(finish["shown"].get<bool>());
  EXPECT_FLOAT_EQ(finish["position"]["y"].get<float>(), game.HomePosition(2, 5).y + 3);
  // Seats are counted apart: field 15 holds three tokens, but the stack is seat 0's two. Seat 1's
  // single token there and the one on field 20 add no entry.
  ASSERT_EQ(dump["trackCounters"].size(), 1U) << dump["trackCounters"].dump();
  const nlohmann::json& stack = dump["trackCounters"][0];
  EXPECT_EQ(stack["text"], "2") << "seat 0's two tokens on the shared start field";
  EXPECT_TRUE(stack["shown"].get<bool>());
  EXPECT_FLOAT_EQ(stack["position"]["x"].get<float>(), game.SharedStartPosition(1, 0).x);
  EXPECT_FLOAT_EQ(stack["position"]["y"].get<float>(), game.SharedStartPosition(1, 0).y + 3);
}

TEST_F(ResumeTest, APersonsSeatGetsItsDiceAndEveryOtherSeatIsOff) {
  Open({Core::pc, Core::ai, Core::pc, Core::pc}, 2);
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(match->Dice(s).button()->Interactable(), s == 2) << "seat " << s;
    EXPECT_EQ(match->Dice(s).animator()->GetBool("isBlinking"), s == 2);
  }
}

TEST_F(ResumeTest, AComputerSeatThrowsByItselfAfterSevenTenths) {
  Open({Core::pc, Core::ai, Core::pc, Core::pc}, 1);
  const double opened = match->StartTime();
  EXPECT_FALSE(match->Dice(1).button()->Interactable());
  EXPECT_FALSE(match->Dice(1).animator()->GetBool("isBlinking"));
  ASSERT_TRUE(match->RunUntil(
      [&] { return !LinesOf(match->session(), "audioPlay", "Sound").empty(); }, 2.0));
  double thrown = LinesOf(match->session(), "audioPlay", "Sound").front()["t"];
  // The throw can only happen on a frame, so one frame is allowed on either side of 0.7; 1e-6
  // covers rounding.
  EXPECT_GE(thrown - opened, 0.7 - kFrame - 1e-6);
  EXPECT_LT(thrown - opened, 0.7 + kFrame + 1e-6);
}

TEST_F(ResumeTest, ASeatThatLeftTheMatchPassesItsTurnOn) {
  Open({Core::pc, Core::none, Core::pc, Core::pc}, 1);
  EXPECT_EQ(match->game().CurrentPlayer(), 2);
  EXPECT_TRUE(match->Dice(2).button()->Interactable());
}

TEST_F(ResumeTest, ADamagedRecordStartsANewMatchAndIsThrownAway) {
  Roster roster{Core::pc, Core::ai, Core::ai, Core::ai};
  match = std::make_unique<MatchSession>(&roster, std::array<int, 4>{3, 3, 3, 3});
  WriteSavedMatch(match->session().Prefs(), Arranged(1));
  // Overwrites one key of a complete record. A good value has 32 characters, two for each of the
  // 16 tokens, so four are too few.
  match->session().Prefs().SetString(kCurrentStepIndexKey, "0799");
  match->Open();
  EXPECT_TRUE(match->game().IsNewGame());
  EXPECT_EQ(match->game().DiceSave(), 3333);
  EXPECT_FALSE(HasSavedMatch(match->session().Prefs()));
  auto logs = LinesOf(match->session(), "log");
  ASSERT_EQ(logs.size(), 1U);
  EXPECT_NE(logs[0]["line"].get<std::string>().find("\"currentStepIndex\" has 4 characters"),
            std::string::npos);
  EXPECT_TRUE(match->Dice(0).button()->Interactable()) << "the new match begins as usual";
}

// The record is read and checked once, when the screen's objects are created; what the store
// holds by the first frame changes nothing of the match that is resumed then. Read again key by
// key at the first frame, these slots of -1 would index the tables out of range.
TEST_F(ResumeTest, TheRecordCheckedAsTheScreenOpensIsTheOneResumedAtItsFirstFrame) {
  const Roster roster{Core::pc, Core::pc, Core::pc, Core::pc};
  match = std::make_unique<MatchSession>(&roster);
  PreferenceStore& prefs = match->session().Prefs();
  WriteSavedMatch(prefs, Arranged(1));
  // Loading and the first frame are separate calls here, because Open would leave no room to
  // change the store in between.
  match->session().LoadScreen("match");
  // One character for each of the 16 tokens. Together the two strings claim that every token is in
  // its column, but in no slot of it.
  prefs.SetString(kHomeIndexKey, std::string(16, '9'));
  prefs.SetString(kIsHomeKey, std::string(16, '1'));
  prefs.SetInt(kCurrentPlayerKey, 3);
  match->session().RunFrames(1);
  Game& game = match->game();
  EXPECT_FALSE(game.IsNewGame());
  EXPECT_EQ(game.CurrentPlayer(), 1);
  EXPECT_EQ(game.Board().Problem(), "");
  EXPECT_EQ(game.Board().AllTokens(), Arranged(1).position.AllTokens());
  EXPECT_EQ(match->InSlot(2, 3), std::vector<int>{0});
}

TEST_F(ResumeTest, AThrowWithoutAMoveSavesTheNextSeatAndTheThrownFace) {
  Roster roster{Core::pc, Core::pc, Core::none, Core::pc};
  match = std::make_unique<MatchSession>(&roster, std::array<int, 4>{1, 2, 3, 4});
  match->Open();
  // Every token is still in the yard and a 5 brings none out, so the turn ends without a move.
  match->QueueDice(5);
  match->TapDice(0);
  match->Run(0.5);
  PreferenceStore& prefs = match->session().Prefs();
  EXPECT_EQ(prefs.GetInt(kCurrentPlayerKey), 1);
  EXPECT_EQ(prefs.GetInt(kDiceSaveKey), 5234);
  EXPECT_EQ(prefs.GetString(kCurrentStepIndexKey), std::string(32, '9'));
  EXPECT_EQ(CheckSavedMatch(prefs, 52, Game::pStart), std::nullopt);
}

TEST(SaveTest, ATokenStillBeingCapturedIsSavedAsTheYardTokenItWillBe) {
  Roster roster{Core::pc, Core::pc, Core::none, Core::none};
  MatchSession match(&roster);
  match.Open();
  match.PutOnTrack(0, 0, 10, true);
  match.PutOnTrack(1, 0, 13, true);
  match.Move(0, 0, 3);
  PreferenceStore& prefs = match.session().Prefs();
  // The capture sequence has only begun: seat 1's token still holds its old record.
  ASSERT_TRUE(match.game().GetToken(1, 0).IsOnBoard());
  // The record is already ahead of the game: it holds the start field, off the board and no steps,
  // as after the capture's end.
  EXPECT_EQ(LoadCurrentStepIndex(prefs, 1, 0), Game::pStart[1]);
  EXPECT_FALSE(LoadBool(prefs, kIsOnBoardKey, 1, 0));
  EXPECT_EQ(LoadStepCount(prefs, 1, 0), 0);
  EXPECT_EQ(LoadCurrentStepIndex(prefs, 0, 0), 13);
  EXPECT_EQ(CheckSavedMatch(prefs, 52, Game::pStart), std::nullopt);

  MatchSession resumed(&roster);
  for (const PreferenceStore::Entry& entry : prefs.All()) {
    if (const int* number = std::get_if<int>(&entry.value)) {
      resumed.session().Prefs().SetInt(entry.key, *number);
    } else {
      resumed.session().Prefs().SetString(entry.key, std::get<std::string>(entry.value));
    }
  }
  resumed.Open();
  EXPECT_FALSE(resumed.game().GetToken(1, 0).IsOnBoard());
  EXPECT_TRUE(resumed.game().Board().OnField(13, 1).Empty());
  EXPECT_EQ(resumed.game().Board().OnField(13, 0).ToVector(), (std::vector<int>{0}));
  EXPECT_EQ(resumed.game().CurrentPlayer(), 0) << "the capture gives another throw";
}

TEST(SaveTest, EverySaveOfAWholeMatchResumesThroughTheSqliteStoreAsItWasPlayed) {
  auto file = UniqueTempPath("homeward-roundtrip").replace_extension(".sqlite3");
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  auto sqlite = SqlitePreferenceStore::Open(file, [](std::string_view) {});
  ASSERT_NE(sqlite, nullptr);
  // Counts the saves on their way to the SQLite store, so the loop can tell after which frame the
  // match has saved.
  SaveCountingStore watcher(*sqlite);
  for (int seat = 0; seat < 4; ++seat) watcher.SetInt(PlayerTypeKey(seat), Core::ai);
  HeadlessOptions options;
  options.assets = HOMEWARD_ASSETS;
  options.store = &watcher;
  options.seed = 11;
  options.frameTime = 0.05;
  options.registerBehaviours = RegisterGameBehaviours;
  auto live = std::make_unique<HeadlessSession>(options);
  live->LoadScreen(2);
  auto& game = *dynamic_cast<Game*>(live->engine().FindBehaviour("Game"));

  int compared = 0;
  long long seen = 0;
  for (int frame = 0; frame < 200000 && !game.IsFinished() && compared < 40; ++frame) {
    live->RunFrames(1);
    if (watcher.Saves() == seen) continue;
    seen = watcher.Saves();
    // Each comparison starts a whole second game, so only saves number 7, 14 and so on are
    // compared. A frame with two saves can step over a multiple of 7.
    if (seen % 7 != 0) continue;
    ++compared;
    HeadlessOptions reopened = options;
    // The second run opens the file by itself and so reads what reached it, not what the live
    // store object holds.
    reopened.store = nullptr;
    reopened.prefsFile = file;
    Game::PerSeat<Game::PerToken<TokenProperties>> resumedTokens;
    int resumedPlayer = -1;
    {
      // A second run of the game on the same file, as after closing and opening it again.
      HeadlessSession resumed(reopened);
      resumed.LoadScreen(2);
      resumed.RunFrames(1);
      auto& again = *dynamic_cast<Game*>(resumed.engine().FindBehaviour("Game"));
      ASSERT_FALSE(again.IsNewGame()) << "save " << seen;
      EXPECT_EQ(again.DiceSave(), game.DiceSave()) << "save " << seen;
      EXPECT_EQ(again.FinishedTokenCount(), game.FinishedTokenCount()) << "save " << seen;
      EXPECT_EQ(again.Board().Problem(), "") << "save " << seen;
      EXPECT_EQ(CounterProblem(again), "") << "save " << seen;
      for (int s = 0; s < 4; ++s) {
        // Copied out, because again ends with the resumed session at the close of this block.
        for (int t = 0; t < 4; ++t) resumedTokens[s][t] = again.GetToken(s, t);
      }
      resumedPlayer = again.CurrentPlayer();
    }
    EXPECT_EQ(resumedPlayer, watcher.GetInt(kCurrentPlayerKey));
    for (int s = 0; s < 4; ++s) {
      for (int t = 0; t < 4; ++t) {
        const TokenProperties& was = game.GetToken(s, t);
        const TokenProperties& is = resumedTokens[s][t];
        // A token in capture: its own record still has it on a field, but that field's list no
        // longer does. The save has it in the yard already, so its other values may differ and are
        // skipped. IsHome is asked before OnField, because a column token has no field to look up.
        const bool capturing = was.IsOnBoard() && !was.IsHome() &&
                               !game.Board().OnField(was.StepIndex(), s).Contains(t);
        if (capturing) {
          EXPECT_FALSE(is.IsOnBoard()) << "save " << seen;
          continue;
        }
        EXPECT_EQ(is.StepIndex(), was.StepIndex()) << "save " << seen << " seat " << s;
        EXPECT_EQ(is.HomeIndex(), was.HomeIndex()) << "save " << seen << " seat " << s;
        EXPECT_EQ(is.StepCount(), was.StepCount()) << "save " << seen << " seat " << s;
        EXPECT_EQ(is.IsOnBoard(), was.IsOnBoard()) << "save " << seen << " seat " << s;
        EXPECT_EQ(is.IsHome(), was.IsHome()) << "save " << seen << " seat " << s;
        EXPECT_EQ(is.IsInFinish(), was.IsInFinish()) << "save " << seen << " seat " << s;
      }
    }
  }
  // Without this, a match that hardly saved would pass with next to nothing compared.
  EXPECT_GE(compared, 20);
  // The live session goes first, as it still uses the store; then the store is closed before its
  // files are removed.
  live.reset();
  sqlite.reset();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}

}  // namespace
}  // namespace homeward::testing
