/*
 * Runs the headless driver binary as a child process on small JSON-lines scripts and judges it
 * purely by its exit status, its trace on stdout and its messages on stderr. RunDriver writes a
 * script to a temporary directory, goes through the shell and gathers the three results into a
 * DriverRun, from which Kind picks the trace lines of one kind. The tests cover ordinary play,
 * repeatability under a seed, refusal of bad scripts and options, closing the window, and a store
 * file that outlives a run. Exit status 0 stands for a script that ran or ended early by quitting,
 * and 2 for refused input.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A status of -1 means no exit code was obtained. The trace holds one parsed object per stdout
// line, in the order printed, while errors is stderr as a whole.
struct DriverRun {
  int status = -1;
  std::vector<nlohmann::json> trace;
  std::string errors;
};

// Runs the real driver on a script, as a developer would from the shell.
DriverRun RunDriver(const std::string& script, const std::string& options = "") {
  // The process id keeps test processes running at the same time apart, and the counter keeps
  // successive runs within one process apart, so no run reads another's output.
  static int counter = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("homeward-driver-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of this statement, which flushes the script to disk
  // before the command below opens it.
  std::ofstream(dir / "script.jsonl") << script;
  // The options go in unquoted, so the shell splits them: "--seed 9 --frame-time 0.05" reaches the
  // driver as four arguments.
  std::string command = std::string(HOMEWARD_HEADLESS_BIN) + " " + options + " " +
                        (dir / "script.jsonl").string() + " > " + (dir / "out").string() + " 2> " +
                        (dir / "err").string();
  DriverRun run;
  int raw = std::system(command.c_str());
  // std::system returns a wait status, not the exit code; on Linux an exit with 2 comes back as
  // 512, so it has to be unpacked before a test can compare it.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream out(dir / "out");
  for (std::string line; std::getline(out, line);) {
    // Parsing throws on a line that is not JSON, so stray output on stdout fails the test instead
    // of being skipped.
    run.trace.push_back(nlohmann::json::parse(line));
  }
  std::stringstream errors;
  // When err is empty this inserts nothing and sets the failbit on the string stream; str() still
  // returns the empty string, so a quiet run needs no special case.
  errors << std::ifstream(dir / "err").rdbuf();
  run.errors = errors.str();
  std::filesystem::remove_all(dir);
  return run;
}

// Keeps the trace's order, so front and back of the result are the earliest and latest. A line
// without a "kind" falls back to the empty string and is left out.
std::vector<nlohmann::json> Kind(const DriverRun& run, const std::string& kind) {
  std::vector<nlohmann::json> lines;
  for (const auto& line : run.trace) {
    if (line.value("kind", "") == kind) lines.push_back(line);
  }
  return lines;
}

TEST(Driver, PlaysAScriptAndTracesWhatAPlayerWouldSeeAndHear) {
  DriverRun run = RunDriver(
      "{\"prefs\": {\"P2_Name\": \"Ann\", \"language\": 1}}\n"
      "{\"tap\": \"MainMenu.playerTypeButton[1]\"}\n"
      "{\"tap\": \"Canvas/Logo\"}\n"
      "{\"run\": 0.1}\n"
      "{\"dump\": \"prefs\"}\n"
      "{\"back\": true}\n"
      "{\"run\": 0.1}\n"
      "{\"tap\": \"Canvas/QuitYes\"}\n"
      "{\"run\": 1.0}\n"
      "{\"tap\": \"Canvas/QuitYes\"}\n");
  ASSERT_EQ(run.status, 0) << run.errors;

  auto prefs = Kind(run, "prefSet");
  ASSERT_FALSE(prefs.empty());
  EXPECT_EQ(prefs[0]["key"], "P2_Name") << "settings lines apply in the order written";
  EXPECT_EQ(prefs[0]["t"], 0.0) << "settings lines apply before the first screen";

  auto screens = Kind(run, "screen");
  ASSERT_EQ(screens.size(), 1U);
  EXPECT_EQ(screens[0]["index"], 0);

  bool namedAnn = false;
  for (const auto& text : Kind(run, "text")) namedAnn |= text["text"] == "Ann";
  EXPECT_TRUE(namedAnn) << "the stored name shows in its field";

  auto logs = Kind(run, "log");
  ASSERT_GE(logs.size(), 1U);
  EXPECT_EQ(logs[0]["line"], "PLAYER ID 1");
  auto plays = Kind(run, "audioPlay");
  EXPECT_TRUE(std::any_of(plays.begin(), plays.end(), [](const nlohmann::json& line) {
    return line["clip"] == "menu_click" && line["object"] == "Sound";
  }));
  EXPECT_EQ(Kind(run, "tapIgnored").size(), 1U) << "the logo is no button";

  bool dumped = false;
  // Dump lines are recognised by their "dump" key, not through Kind. Button index 1 is the second
  // seat, hence P2_Type below.
  for (const auto& line : run.trace) {
    if (!line.contains("dump")) continue;
    dumped = true;
    EXPECT_EQ(line["dump"], "prefs");
    EXPECT_EQ(line["value"]["P2_Type"], 2);
    EXPECT_EQ(line["value"]["language"], 1);
  }
  EXPECT_TRUE(dumped);

  auto quits = Kind(run, "quit");
  ASSERT_EQ(quits.size(), 1U);
  // The script's second tap on QuitYes comes after a 1.0 s run, by which time the quit at 0.3 s
  // has ended the game. Were it traced as a tap, it would be the last one here and the difference
  // below would turn negative. The tolerance is one frame at 60 a second.
  auto taps = Kind(run, "tap");
  ASSERT_FALSE(taps.empty());
  EXPECT_NEAR(quits[0]["t"].get<double>() - taps.back()["t"].get<double>(), 0.3, 1.0 / 60 + 1e-6)
      << "the game quits 0.3 s after yes, and nothing runs after that";
}

TEST(Driver, ARunWithTheSameSeedGivesTheSameTrace) {
  std::string script =
      "{\"prefs\": {\"P1_Type\": 1, \"P2_Type\": 1, \"P3_Type\": 1, \"P4_Type\": 1}}\n{\"screen\": "
      "2}\n{\"run\": 6}\n"
      "{\"dump\": \"game\"}\n";
  DriverRun first = RunDriver(script, "--seed 9 --frame-time 0.05");
  DriverRun second = RunDriver(script, "--seed 9 --frame-time 0.05");
  ASSERT_EQ(first.status, 0) << first.errors;
  // Compares entire traces, times and the final dump included. Two runs in which nothing happened
  // would match too, which is why the sounds are counted next.
  EXPECT_EQ(first.trace, second.trace);
  EXPECT_GT(Kind(first, "audioPlay").size(), 2U) << "the computer seats threw";
}

struct BadScript {
  const char* what;
  // A std::string, not a C string, because one case carries a NUL byte in its middle and others
  // are built at run time.
  std::string script;
  const char* message;
};

class DriverBadScriptTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(DriverBadScriptTest, StopsWithStatusTwoAndNamesTheLine) {
  DriverRun run = RunDriver(GetParam().script);
  EXPECT_EQ(run.status, 2) << GetParam().what;
  // A substring match, so a case may give just the telling part of the message.
  EXPECT_NE(run.errors.find(GetParam().message), std::string::npos) << run.errors;
}

// Blank lines count towards the line number: the bad line of the first case is the third.
// 4294967297 is 2^32 + 1 and would become a valid 1 if cut to 32 bits, so it must be refused
// before narrowing. The NUL case passes its length, 39 = 14 + 13 + 1 + 11, since the string would
// otherwise end at the NUL and leave two good lines.
INSTANTIATE_TEST_SUITE_P(
    Bad, DriverBadScriptTest,
    ::testing::Values(
        BadScript{"not JSON", "{\"run\": 1}\n\n{run: 1}\n", "line 3: not JSON"},
        BadScript{"unknown action", "{\"jump\": 1}\n", "line 1: unknown action 'jump'"},
        BadScript{"two actions", "{\"run\": 1, \"back\": true}\n", "line 1: each line"},
        BadScript{"missing object", "{\"run\": 0.1}\n{\"tap\": \"Canvas/Nowhere\"}\n",
                  "line 2: no object 'Canvas/Nowhere'"},
        BadScript{"missing field", "{\"tap\": \"MainMenu.nothing[2]\"}\n",
                  "line 1: no object 'MainMenu.nothing[2]'"},
        BadScript{"index past a list", "{\"tap\": \"MainMenu.playerTypeButton[4]\"}\n",
                  "line 1: no object"},
        BadScript{"bad screen", "{\"screen\": 7}\n", "line 1: there is no screen 7"},
        BadScript{"bad queue", "{\"queue\": {\"1-7\": [6]}}\n", "line 1: a queue range"},
        // Numbers the game cannot honour: each would index past a table, wrap round to another
        // value, or run without end.
        BadScript{"queued draw past the range", "{\"queue\": {\"1,7\": [6, 7]}}\n",
                  "line 1: queued value 7 is not an integer in [1, 7)"},
        BadScript{"queued draw below the range", "{\"queue\": {\"1,7\": [0]}}\n",
                  "queued value 0 is not"},
        BadScript{"queued negative draw", "{\"queue\": {\"1,7\": [-1]}}\n",
                  "queued value -1 is not"},
        BadScript{"queued draw far past the range", "{\"queue\": {\"1,7\": [1000000]}}\n",
                  "queued value 1000000 is not"},
        BadScript{"queued draw beyond 32 bits", "{\"queue\": {\"0,4\": [4294967297]}}\n",
                  "queued value 4294967297 is not"},
        BadScript{"queued fraction", "{\"queue\": {\"1,7\": [2.5]}}\n", "queued value 2.5"},
        BadScript{"empty queue range", "{\"queue\": {\"7,1\": [3]}}\n", "line 1: a queue range"},
        BadScript{"screen beyond 32 bits", "{\"screen\": 4294967297}\n",
                  "line 1: there is no screen 4294967297"},
        BadScript{"negative screen", "{\"screen\": -1}\n", "there is no screen -1"},
        BadScript{"fractional screen", "{\"screen\": 1.5}\n", "screen takes an index"},
        BadScript{"run without end", "{\"run\": 1e308}\n", "line 1: run takes seconds"},
        BadScript{"run backwards", "{\"run\": -0.5}\n", "run takes seconds"},
        BadScript{"run past every number", "{\"run\": 1e400}\n", "line 1: not JSON"},
        BadScript{"frames without end", "{\"frames\": 9223372036854775807}\n",
                  "line 1: frames takes a count"},
        BadScript{"frames beyond 64 bits", "{\"frames\": 18446744073709551615}\n",
                  "frames takes a count"},
        BadScript{"negative frames", "{\"frames\": -3}\n", "frames takes a count"},
        BadScript{"close without true", "{\"close\": 1}\n", "line 1: close takes true"},
        BadScript{"prefs value beyond 32 bits", "{\"prefs\": {\"P1_Type\": 99999999999}}\n",
                  "out of range"},
        BadScript{"NUL byte", std::string("{\"frames\": 1}\n{\"frames\": 2}\0{\"run\": 9}\n", 39),
                  "line 2: a NUL byte"},
        // Printing such a value in the error message once overflowed the stack.
        BadScript{"deep nesting",
                  "{\"frames\": 1}\n{\"run\": " + std::string(100'000, '[') +
                      std::string(100'000, ']') + "}\n",
                  "line 2: nested deeper than 64 arrays and objects"},
        BadScript{"deep nesting left open",
                  [] {
                    // The objects are never closed, so the line is malformed as well as deep; the
                    // expected message requires the depth to be reported first.
                    std::string line = "{\"queue\": ";
                    for (int level = 0; level < 100'000; ++level) line += "{\"a\": ";
                    return line + "\n";
                  }(),
                  "line 1: nested deeper than 64"}),
    [](const ::testing::TestParamInfo<BadScript>& info) {
      // GoogleTest allows only letters, digits and underscores in these names and needs them
      // unique, so a new case's description must be distinct and free of other punctuation.
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(Driver, APrefsLineWithOneBadValueWritesNothing) {
  DriverRun run = RunDriver("{\"prefs\": {\"P2_Name\": \"Ann\", \"P1_Type\": 99999999999}}\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("line 1: prefs value of 'P1_Type' is out of range"), std::string::npos)
      << run.errors;
  // The good key stands first, so a driver that wrote values while still checking the line would
  // have traced it already.
  EXPECT_TRUE(Kind(run, "prefSet").empty()) << "the name before the bad value is not written";
}

// Each key of a prefs line is written in the order given, and all of them land together.
TEST(Driver, APrefsLineOfManyKeysWritesEachInTheOrderGiven) {
  const int keys = 5000;
  std::string line = "{\"prefs\": {";
  // Counts down from key4999 to key0, an order that sorting the keys would not reproduce.
  for (int k = keys - 1; k >= 0; --k) {
    line += "\"key" + std::to_string(k) + "\": " + std::to_string(k) + (k > 0 ? ", " : "");
  }
  // Gives key7 a second time, now as a string, after key0.
  line += ", \"key7\": \"again\"}}\n{\"dump\": \"prefs\"}\n";
  DriverRun run = RunDriver(line);
  ASSERT_EQ(run.status, 0) << run.errors;
  // The menu writes a setting or two of its own when it opens.
  std::vector<std::string> written;
  for (const auto& set : Kind(run, "prefSet")) {
    if (set["key"].get<std::string>().starts_with("key")) written.push_back(set["key"]);
  }
  // 5000 writes for 5001 entries: the repeated key is written once. With key k at index 4999 - k,
  // key7 belongs at 4992, which is keys - 8.
  ASSERT_EQ(written.size(), static_cast<size_t>(keys));
  EXPECT_EQ(written.front(), "key" + std::to_string(keys - 1));
  EXPECT_EQ(written[static_cast<size_t>(keys - 8)], "key7") << "in its first place";
  EXPECT_EQ(written.back(), "key0");
  const nlohmann::json& dumped = run.trace.back()["value"];
  EXPECT_EQ(dumped["key7"], "again") << "a key given twice takes its last value";
  EXPECT_EQ(dumped["key4999"], 4999);
}

TEST(Driver, AFrameTimeItCannotHonourIsRefusedBeforeAnythingRuns) {
  // NaN compares false with every bound, so a check that only asks whether the value is too small
  // or too large would let it through.
  for (const char* frameTime : {"inf", "nan", "0", "-0.1", "2", "1e308"}) {
    DriverRun run = RunDriver("{\"frames\": 1}\n", std::string("--frame-time ") + frameTime);
    EXPECT_EQ(run.status, 2) << frameTime;
    EXPECT_NE(run.errors.find("--frame-time"), std::string::npos) << run.errors;
    EXPECT_TRUE(run.trace.empty()) << frameTime;
  }
}

TEST(Driver, ClosingTheWindowStoresTheMenusRosterAndEndsTheScript) {
  DriverRun run = RunDriver(
      "{\"type\": {\"field\": \"MainMenu.inputFields[1]\", \"text\": \"Bo\"}}\n"
      "{\"frames\": 1}\n"
      "{\"close\": true}\n"
      "{\"tap\": \"MainMenu.playButton\"}\n"
      "{\"frames\": 5}\n");
  // Ending early by a close is a success, even with script lines left over.
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(Kind(run, "closing").size(), 1U);
  ASSERT_EQ(Kind(run, "quit").size(), 1U);
  bool stored = false;
  for (const auto& line : Kind(run, "prefSet")) stored |= line["key"] == "P2_Name";
  EXPECT_TRUE(stored);
  EXPECT_TRUE(Kind(run, "tap").empty()) << "nothing runs after the window closed";
  EXPECT_EQ(Kind(run, "screen").size(), 1U);
}

TEST(Driver, AStoreFileKeepsWhatTheGameWroteAcrossRuns) {
  auto file = std::filesystem::temp_directory_path() /
              ("homeward-driver-prefs-" + std::to_string(::getpid()) + ".sqlite3");
  // Clears a file left by an earlier process with the same id, which could otherwise supply the
  // expected value.
  std::filesystem::remove(file);
  std::string options = "--prefs " + file.string();
  ASSERT_EQ(
      RunDriver("{\"tap\": \"MainMenu.playerTypeButton[2]\"}\n{\"frames\": 2}\n", options).status,
      0);
  // This script sets nothing itself, so the value it dumps has to come from the file the first run
  // left.
  DriverRun second = RunDriver("{\"dump\": \"prefs\"}\n", options);
  ASSERT_EQ(second.status, 0) << second.errors;
  ASSERT_FALSE(second.trace.empty());
  EXPECT_EQ(second.trace.back()["value"]["P3_Type"], 2);
  std::filesystem::remove(file);
  // SQLite's write-ahead log and shared-memory files sit beside the database; removing one that
  // does not exist is no error.
  std::filesystem::remove(file.string() + "-wal");
  std::filesystem::remove(file.string() + "-shm");
}

}  // namespace
