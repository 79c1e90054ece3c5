/*
 * Kills a running match process at random moments, fifty times, and checks what it left in the
 * preference store. Each round starts the headless driver on a script that plays on, kills it,
 * then opens the store in the test itself: either there is no saved match, or the record must pass
 * CheckSavedMatch. A second driver then loads that record, dumps the game after one frame and
 * exits, and the test reads the dump from its redirected output. The store is carried from round
 * to round, so the drivers and the test must use it one after another.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>

#include "match/game.h"
#include "persistence/saved_match_keys.h"
#include "persistence/saved_match_record.h"
#include "platform/store/sqlite_preference_store.h"

namespace homeward {
namespace {

// Starts the driver on a script with the given store and returns its process id.
pid_t StartDriver(const std::filesystem::path& store, const std::filesystem::path& script,
                  const std::filesystem::path& output, int seed) {
  const std::string seedText = std::to_string(seed);
  pid_t child = fork();
  if (child == 0) {
    FILE* out = std::freopen(output.c_str(), "w", stdout);
    FILE* err = std::freopen("/dev/null", "w", stderr);
    (void)out;
    (void)err;
    execl(HOMEWARD_HEADLESS_BIN, HOMEWARD_HEADLESS_BIN, "--prefs", store.c_str(), "--frame-time",
          "0.05", "--seed", seedText.c_str(), script.c_str(), static_cast<char*>(nullptr));
    // Reached when execl fails. _exit ends the child without running the test program's exit
    // handlers, and 127 makes the exit check on a resumed driver fail.
    _exit(127);
  }
  return child;
}

// Each token stands in exactly the tables its state names, and no field but a start field
// holds two seats.
std::string BoardProblem(const nlohmann::json& game) {
  // The track table is indexed field first, then seat; the home table seat first, then slot.
  const auto& onField = game["tokensOnFieldPosition"];
  const auto& onHome = game["tokensOnHomePosition"];
  for (int s = 0; s < 4; ++s) {
    for (int t = 0; t < 4; ++t) {
      const auto& token = game["tokens"][s][t];
      // Counts the token over both tables together: one entry if isOnBoard is true, none if it is
      // false. A token listed on a field and in a home slot at once gives 2 and is reported.
      int listed = 0;
      for (size_t f = 0; f < onField.size(); ++f) {
        for (int id : onField[f][s]) listed += id == t ? 1 : 0;
      }
      for (int k = 0; k < 6; ++k) {
        for (int id : onHome[s][k]) listed += id == t ? 1 : 0;
      }
      bool inTable = token["isOnBoard"].get<bool>();
      if (listed != (inTable ? 1 : 0)) {
        return "token " + std::to_string(t) + " of seat " + std::to_string(s) + " is listed " +
               std::to_string(listed) + " times";
      }
    }
  }
  for (size_t f = 0; f < onField.size(); ++f) {
    int seats = 0;
    for (int s = 0; s < 4; ++s) seats += onField[f][s].empty() ? 0 : 1;
    bool start = f == 2 || f == 15 || f == 28 || f == 41;
    if (seats > 1 && !start) return "field " + std::to_string(f) + " holds two seats";
  }
  return "";
}

TEST(KillTest, AKilledGameLeavesNoRecordOrAWholeOneThatResumes) {
  auto dir =
      std::filesystem::temp_directory_path() / ("homeward-kill-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto store = dir / "prefs.sqlite3";
  const auto play = dir / "play.jsonl";
  const auto resume = dir / "resume.jsonl";
  // Four computer seats play by themselves for as long as the process lives.
  std::ofstream(play) << "{\"prefs\": {\"P1_Type\": 1, \"P2_Type\": 1, \"P3_Type\": 1, "
                         "\"P4_Type\": 1, \"language\": 0}}\n"
                         "{\"screen\": 2}\n{\"run\": 100000}\n";
  std::ofstream(resume) << "{\"screen\": 2}\n{\"frames\": 1}\n{\"dump\": \"game\"}\n";

  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> milliseconds(30, 400);
  int records = 0;
  for (int kill = 0; kill < 50; ++kill) {
    pid_t child = StartDriver(store, play, dir / "play.out", kill + 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    {
      auto prefs = SqlitePreferenceStore::Open(store, [](std::string_view) {});
      ASSERT_NE(prefs, nullptr);
      // No record is an accepted outcome; the next round goes on with the same store.
      if (!HasSavedMatch(*prefs)) continue;
      ++records;
      std::optional<std::string> problem = CheckSavedMatch(*prefs, 52, Game::pStart);
      ASSERT_EQ(problem, std::nullopt) << "after kill " << kill;
    }
    pid_t resumed = StartDriver(store, resume, dir / "resume.out", kill + 1);
    ::waitpid(resumed, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream out(dir / "resume.out");
    // Stays null if the driver printed no dump, which the assertion after the loop catches.
    nlohmann::json dump;
    for (std::string line; std::getline(out, line);) {
      nlohmann::json parsed = nlohmann::json::parse(line);
      if (parsed.contains("dump")) dump = parsed["value"];
    }
    ASSERT_FALSE(dump.is_null());
    EXPECT_FALSE(dump["isNewGame"].get<bool>()) << "the record resumed, after kill " << kill;
    EXPECT_EQ(BoardProblem(dump), "") << "after kill " << kill;
  }
  // Without this the test could pass having checked nothing, if the kills all came before a first
  // save.
  EXPECT_GT(records, 10) << "most kills should find a saved match";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace homeward
