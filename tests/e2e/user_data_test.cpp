// Where the desktop game keeps the player's data, and the lock that keeps a second copy of the
// game off it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/instance_lock.h"
#include "platform/sdl/preference_location.h"
#include "platform/sdl/startup_error.h"

namespace homeward {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for its lifetime and puts back what was there.
class Environment {
 public:
  Environment() {
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
    }
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
  ~Environment() {
    for (const auto& [name, value] : saved_) Set(name, value);
  }
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(UserDataFolder, ComesFromAnAbsoluteHomeAndNeverFromAnEmptyOrRelativeOne) {
  struct Case {
    std::optional<std::string> home;
    std::optional<std::string> dataHome;
    std::optional<std::string> folder;  // nothing: no folder, for the reason below
    const char* problem;
  };
  const Case cases[] = {
      {"/home/ann", std::nullopt, "/home/ann/.local/share/Homeward/Homeward", ""},
      {"/home/ann", "/data/ann", "/data/ann/Homeward/Homeward", ""},
      {"/home/ann", "", "/home/ann/.local/share/Homeward/Homeward", ""},
      {"/home/ann", "relative/data", "/home/ann/.local/share/Homeward/Homeward", ""},
      {"", std::nullopt, std::nullopt, "HOME is empty"},
      {"ann", std::nullopt, std::nullopt, "HOME is not an absolute path (ann)"},
      {std::nullopt, std::nullopt, std::nullopt, "HOME is not set"},
      {"", "/data/ann", "/data/ann/Homeward/Homeward", ""},
  };
  const Environment restore;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home.value_or("(unset)") + " " + c.dataHome.value_or("(unset)"));
    Environment::Set("HOME", c.home);
    Environment::Set("XDG_DATA_HOME", c.dataHome);
    std::string problem;
    const std::optional<fs::path> folder = UserDataFolder(problem);
    EXPECT_EQ(folder ? std::optional<std::string>(folder->string()) : std::nullopt, c.folder);
    EXPECT_EQ(problem, c.problem);
  }
}

class LockTest : public ::testing::Test {
 protected:
  LockTest()
      : folder_(fs::temp_directory_path() / ("homeward-lock-" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
  }
  ~LockTest() override { fs::remove_all(folder_); }

  [[nodiscard]] InstanceLock Lock() {
    return InstanceLock::Acquire(folder_,
                                 [this](std::string_view line) { log_.emplace_back(line); });
  }

  fs::path folder_;
  std::vector<std::string> log_;
};

TEST_F(LockTest, ASecondCopyIsRefusedWhileTheFirstHoldsTheFolderAndLetInOnceItIsGone) {
  std::optional<InstanceLock> first = Lock();
  ASSERT_TRUE(first->Held());
  EXPECT_THROW((void)Lock(), AlreadyRunning);
  first.reset();
  EXPECT_TRUE(Lock().Held());
  EXPECT_TRUE(log_.empty());
}

TEST_F(LockTest, AKilledGameNeverBlocksTheNextStart) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t game = fork();
  if (game == 0) {
    InstanceLock held = Lock();
    const char byte = held.Held() ? 1 : 0;
    (void)!write(ready[1], &byte, 1);
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 1);
  EXPECT_THROW((void)Lock(), AlreadyRunning) << "the running game holds the folder";
  kill(game, SIGKILL);
  waitpid(game, nullptr, 0);
  EXPECT_TRUE(Lock().Held());
  close(ready[0]);
  close(ready[1]);
}

TEST_F(LockTest, AFolderThatCannotBeLockedIsSaidAndDoesNotStopTheGame) {
  InstanceLock lock = InstanceLock::Acquire(
      folder_ / "missing", [this](std::string_view line) { log_.emplace_back(line); });
  EXPECT_FALSE(lock.Held());
  ASSERT_EQ(log_.size(), 1U);
  EXPECT_NE(log_[0].find("missing"), std::string::npos) << log_[0];
}

}  // namespace
}  // namespace homeward
