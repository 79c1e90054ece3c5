#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct DriverRun {
  int status = -1;
  std::vector<nlohmann::json> trace;
  std::string errors;
};

// Runs the real driver on a script, as a developer would from the shell.
DriverRun RunDriver(const std::string& script, const std::string& options = "") {
  static int counter = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("homeward-driver-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "script.jsonl") << script;
  std::string command = std::string(HOMEWARD_HEADLESS_BIN) + " " + options + " " +
                        (dir / "script.jsonl").string() + " > " + (dir / "out").string() + " 2> " +
                        (dir / "err").string();
  DriverRun run;
  int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream out(dir / "out");
  for (std::string line; std::getline(out, line);) {
    run.trace.push_back(nlohmann::json::parse(line));
  }
  std::stringstream errors;
  errors << std::ifstream(dir / "err").rdbuf();
  run.errors = errors.str();
  std::filesystem::remove_all(dir);
  return run;
}

std::vector<nlohmann::json> Kind(const DriverRun& run, const std::string& kind) {
  std::vector<nlohmann::json> lines;
  for (const auto& line : run.trace) {
    if (line.value("kind", "") == kind) lines.push_back(line);
  }
  return lines;
}

TEST(Driver, PlaysAScriptAndTracesWhatAPlayerWouldSeeAndHear) {
  DriverRun run = RunDriver(
      "{\"prefs\": {\"smokePresses\": 4, \"P2_Name\": \"Ann\"}}\n"
      "{\"tap\": \"SmokeScreen.title\"}\n"
      "{\"tap\": \"Canvas/Press\"}\n"
      "{\"run\": 0.6}\n"
      "{\"dump\": \"smoke\"}\n"
      "{\"run\": 1.0}\n"
      "{\"back\": true}\n"
      "{\"run\": 1.0}\n"
      "{\"tap\": \"Canvas/Press\"}\n");
  ASSERT_EQ(run.status, 0) << run.errors;

  auto prefs = Kind(run, "prefSet");
  ASSERT_GE(prefs.size(), 3U);
  EXPECT_EQ(prefs[0]["key"], "smokePresses");
  EXPECT_EQ(prefs[0]["t"], 0.0) << "settings lines apply before the first screen";
  EXPECT_EQ(prefs.back()["value"], 5);

  ASSERT_EQ(Kind(run, "tapIgnored").size(), 1U) << "the title has no button";
  auto texts = Kind(run, "text");
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front()["object"], "Canvas/Title");
  EXPECT_EQ(texts.front()["text"], "Pressed 5");

  auto plays = Kind(run, "audioPlay");
  ASSERT_EQ(plays.size(), 1U);
  EXPECT_EQ(plays[0]["clip"], "menu_click");
  EXPECT_EQ(plays[0]["object"], "Sound");

  // The counter clone shows 0.5 s after the tap and goes 1 s later, within one frame.
  auto clones = Kind(run, "clone");
  auto shows = Kind(run, "show");
  auto destroys = Kind(run, "destroy");
  ASSERT_EQ(clones.size(), 1U);
  ASSERT_EQ(shows.size(), 1U);
  ASSERT_EQ(destroys.size(), 1U);
  double tapTime = clones[0]["t"];
  EXPECT_NEAR(shows[0]["t"].get<double>() - tapTime, 0.5, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(destroys[0]["t"].get<double>() - tapTime, 1.5, 1.0 / 60 + 1e-6);

  bool dumped = false;
  for (const auto& line : run.trace) {
    if (line.contains("dump")) {
      dumped = true;
      EXPECT_EQ(line["dump"], "smoke");
      EXPECT_EQ(line["value"]["presses"], 5);
      EXPECT_TRUE(line.contains("t") && line.contains("frame"));
    }
  }
  EXPECT_TRUE(dumped);

  auto quits = Kind(run, "quit");
  ASSERT_EQ(quits.size(), 1U);
  EXPECT_EQ(Kind(run, "tap").size(), 1U) << "nothing runs after the game quits";
}

TEST(Driver, ARunWithTheSameSeedGivesTheSameTrace) {
  std::string script = "{\"tap\": \"Canvas/Press\"}\n{\"run\": 2}\n{\"dump\": \"scene\"}\n";
  DriverRun first = RunDriver(script, "--seed 9 --frame-time 0.05");
  DriverRun second = RunDriver(script, "--seed 9 --frame-time 0.05");
  ASSERT_EQ(first.status, 0) << first.errors;
  EXPECT_EQ(first.trace, second.trace);
}

struct BadScript {
  const char* what;
  const char* script;
  const char* message;
};

class DriverBadScriptTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(DriverBadScriptTest, StopsWithStatusTwoAndNamesTheLine) {
  DriverRun run = RunDriver(GetParam().script);
  EXPECT_EQ(run.status, 2) << GetParam().what;
  EXPECT_NE(run.errors.find(GetParam().message), std::string::npos) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Bad, DriverBadScriptTest,
    ::testing::Values(
        BadScript{"not JSON", "{\"run\": 1}\n\n{run: 1}\n", "line 3: not JSON"},
        BadScript{"unknown action", "{\"jump\": 1}\n", "line 1: unknown action 'jump'"},
        BadScript{"two actions", "{\"run\": 1, \"back\": true}\n", "line 1: each line"},
        BadScript{"missing object", "{\"run\": 0.1}\n{\"tap\": \"Canvas/Nowhere\"}\n",
                  "line 2: no object 'Canvas/Nowhere'"},
        BadScript{"missing field", "{\"tap\": \"SmokeScreen.nothing[2]\"}\n",
                  "line 1: no object 'SmokeScreen.nothing[2]'"},
        BadScript{"bad screen", "{\"screen\": 7}\n", "line 1: there is no screen 7"},
        BadScript{"bad queue", "{\"queue\": {\"1-7\": [6]}}\n", "line 1: a queue range"}),
    [](const ::testing::TestParamInfo<BadScript>& info) {
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(Driver, AStoreFileKeepsWhatTheGameWroteAcrossRuns) {
  auto file = std::filesystem::temp_directory_path() /
              ("homeward-driver-prefs-" + std::to_string(::getpid()) + ".sqlite3");
  std::filesystem::remove(file);
  std::string options = "--prefs " + file.string();
  ASSERT_EQ(RunDriver("{\"tap\": \"Canvas/Press\"}\n{\"frames\": 2}\n", options).status, 0);
  DriverRun second = RunDriver("{\"dump\": \"prefs\"}\n", options);
  ASSERT_EQ(second.status, 0) << second.errors;
  ASSERT_FALSE(second.trace.empty());
  EXPECT_EQ(second.trace.back()["value"]["smokePresses"], 1);
  std::filesystem::remove(file);
  std::filesystem::remove(file.string() + "-wal");
  std::filesystem::remove(file.string() + "-shm");
}

}  // namespace
