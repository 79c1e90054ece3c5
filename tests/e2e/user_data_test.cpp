// Where the desktop game keeps the player's data, and the lock that keeps a second copy of the
// game off it.

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/instance_lock.h"
#include "platform/sdl/preference_location.h"
#include "platform/sdl/startup_error.h"
#include "platform/store/preference_file.h"
#include "support/full_disk.h"
#include "support/store_files.h"

namespace homeward {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for its lifetime and puts back what was there.
class Environment {
 public:
  // Both values are copied before a test can change them, since getenv's pointer need not outlive
  // a later setenv. A variable that was not set is kept as nullopt, so it is later removed again
  // instead of being left empty.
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
  // An empty string and nullopt differ here: the first sets the variable to nothing, the second
  // removes it. The table below needs both, for "HOME is empty" and "HOME is not set".
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  // The names point at string literals, so they outlive this object.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(UserDataFolder, ComesFromAnAbsoluteHomeAndNeverFromAnEmptyOrRelativeOne) {
  struct Case {
    std::optional<std::string> home;
    std::optional<std::string> dataHome;
    std::optional<std::string> folder;  // nothing: no folder, for the reason below
    const char* problem;
  };
  // An absolute XDG_DATA_HOME wins, so the last row finds a folder although HOME is empty. An
  // empty or relative one is passed over in favour of .local/share under HOME, and only then does
  // a bad HOME leave no folder.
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
  // Has to exist before the loop, which overwrites both variables in every row.
  const Environment restore;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home.value_or("(unset)") + " " + c.dataHome.value_or("(unset)"));
    Environment::Set("HOME", c.home);
    Environment::Set("XDG_DATA_HOME", c.dataHome);
    // Fresh for each row, so a reason left by one row cannot pass for the next one's.
    std::string problem;
    const std::optional<fs::path> folder = UserDataFolder(problem);
    // Two nullopts compare equal, so one check serves the rows with a folder and those without.
    EXPECT_EQ(folder ? std::optional<std::string>(folder->string()) : std::nullopt, c.folder);
    EXPECT_EQ(problem, c.problem);
  }
}

// Gives the test a folder named after the process id, so test processes running at once do not
// lock each other out. The name is fixed before any fork, so a child works on its parent's folder.
class LockTest : public ::testing::Test {
 protected:
  LockTest()
      : folder_(fs::temp_directory_path() / ("homeward-lock-" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
  }
  ~LockTest() override { fs::remove_all(folder_); }

  // Shows two kinds of failure: a folder held by another copy throws AlreadyRunning, while one
  // that cannot be locked gives a lock that is not Held() and a line in log_.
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
  // This second attempt comes from the same process. A lock owned by the process as a whole, like
  // fcntl's record locks, would let it in.
  EXPECT_THROW((void)Lock(), AlreadyRunning);
  first.reset();
  EXPECT_TRUE(Lock().Held());
  EXPECT_TRUE(log_.empty());
}

TEST_F(LockTest, AKilledGameNeverBlocksTheNextStart) {
  // The pipe tells the parent when the child has made its attempt, so the check below does not
  // race with the child's start.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t game = fork();
  if (game == 0) {
    InstanceLock held = Lock();
    const char byte = held.Held() ? 1 : 0;
    (void)!write(ready[1], &byte, 1);
    // The child stays here with the lock until SIGKILL, which runs no destructor: the lock must go
    // with the process itself.
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 1);
  EXPECT_THROW((void)Lock(), AlreadyRunning) << "the running game holds the folder";
  kill(game, SIGKILL);
  // Returns once the child has ended, so the next Lock() does not race with its death.
  waitpid(game, nullptr, 0);
  EXPECT_TRUE(Lock().Held());
  close(ready[0]);
  close(ready[1]);
}

TEST_F(LockTest, AFolderThatCannotBeLockedIsSaidAndDoesNotStopTheGame) {
  // Acquire does not create the folder: with nowhere to put the lock file it returns instead of
  // throwing, and its one log line names the path.
  InstanceLock lock = InstanceLock::Acquire(
      folder_ / "missing", [this](std::string_view line) { log_.emplace_back(line); });
  EXPECT_FALSE(lock.Held());
  ASSERT_EQ(log_.size(), 1U);
  EXPECT_NE(log_[0].find("missing"), std::string::npos) << log_[0];
}

TEST_F(LockTest, IsAFileInTheDataFolder) {
  InstanceLock lock = Lock();
  ASSERT_TRUE(lock.Held());
  EXPECT_TRUE(fs::is_regular_file(folder_ / InstanceLock::kFileName));
}

// The exit status of `work` run in a child process without root's rights, which the folder's
// permissions then bind; 77 when no such process can be made.
int AsPlayer(const std::function<bool()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0) {
      constexpr gid_t kNobody = 65534;
      // The order matters: changing groups needs root's rights, and setuid gives those up, so it
      // comes last. The extra groups are cleared because they could still open the folder to the
      // child.
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(77);
    }
    // _exit keeps the child from going on with the rest of the test and from removing the parent's
    // folder in the fixture's destructor.
    _exit(work() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal gives -1, which is neither success nor the 77 that skips the test.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(LockTest, AFolderThatCanBeWrittenButNotReadIsLockedAllTheSame) {
  // Files can be made and opened by name, but the folder itself cannot be opened for reading. The
  // rights go to group and others too, as the child may no longer be the folder's owner.
  fs::permissions(folder_, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                               fs::perms::group_exec | fs::perms::others_write |
                               fs::perms::others_exec);
  const int status = AsPlayer([this] {
    InstanceLock first = Lock();
    if (!first.Held()) return false;
    try {
      (void)Lock();
    } catch (const AlreadyRunning&) {
      return true;
    }
    return false;
  });
  // Comes before the skip and the check, since the fixture must be able to list the folder to
  // remove it.
  fs::permissions(folder_, fs::perms::all);
  if (status == 77) GTEST_SKIP() << "no process without root's rights";
  EXPECT_EQ(status, 0) << "the lock was skipped, or a second copy was let in";
}

TEST_F(LockTest, RenewHoldsAFolderMadeAgainUnlessAnotherCopyHoldsItFirst) {
  InstanceLock lock = Lock();
  ASSERT_TRUE(lock.Held());
  EXPECT_TRUE(lock.Renew(folder_, [](std::string_view) {})) << "a lock still there is kept";
  // Deleting the folder takes the lock file's name away while `lock` still exists, so Renew has to
  // lock a new file in the new folder.
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  EXPECT_TRUE(lock.Renew(folder_, [](std::string_view) {}));
  EXPECT_THROW((void)Lock(), AlreadyRunning) << "the folder made again is held";

  fs::remove_all(folder_);
  fs::create_directories(folder_);
  // The first copy's lock was on the deleted file, so it does not stand in the way here.
  std::optional<InstanceLock> other = Lock();
  ASSERT_TRUE(other->Held());
  EXPECT_FALSE(lock.Renew(folder_, [](std::string_view) {})) << "another copy took it first";
  other.reset();
  // A refused Renew leaves the object usable: the same call succeeds once the other copy is gone.
  EXPECT_TRUE(lock.Renew(folder_, [](std::string_view) {}));
  EXPECT_THROW((void)Lock(), AlreadyRunning);
}

// The desktop's store in a home of the test's own.
class DesktopStoreTest : public ::testing::Test {
 protected:
  // XDG_DATA_HOME would win over HOME and lead the store out of the temporary home, so it is
  // removed.
  DesktopStoreTest() {
    Environment::Set("HOME", home_.path().string());
    Environment::Set("XDG_DATA_HOME", std::nullopt);
  }

  [[nodiscard]] GamePreferences Start() {
    return OpenGamePreferences([this](std::string_view line) { log_.emplace_back(line); });
  }

  // Declared first, so it saves the variables before the constructor's body changes them. The
  // paths further down are built from home_ and must stay after it.
  const Environment restore_;
  testing::TempFolder home_;
  fs::path folder_ = home_.path() / ".local" / "share" / "Homeward" / "Homeward";
  fs::path file_ = folder_ / "prefs.sqlite3";
  std::vector<std::string> log_;
};

TEST_F(DesktopStoreTest, ADataFolderDeletedWhileTheGameRunsIsMadeAgainAndHeldAtTheNextSave) {
  GamePreferences game = Start();
  game.store->SetString("P1_Name", "Ann");
  game.store->SetInt("music", 0);
  fs::remove_all(folder_);

  // This save finds the folder gone and must write every value again, since the two earlier ones
  // now exist only in the running game.
  game.store->SetInt("currentPlayer", 2);
  EXPECT_EQ(game.store->Notice(), StoreNotice::kNone);
  EXPECT_EQ(testing::ValueInFile(file_, "P1_Name"), "Ann");
  EXPECT_EQ(testing::ValueInFile(file_, "music"), "0");
  EXPECT_EQ(testing::ValueInFile(file_, "currentPlayer"), "2");
  EXPECT_EQ(fs::status(folder_).permissions() & fs::perms::all, fs::perms::owner_all)
      << "made private to the player, as at the start";
  EXPECT_THROW((void)Start(), AlreadyRunning) << "a second copy is refused again";
  EXPECT_TRUE(SavedEverything(*game.store));
}

TEST_F(DesktopStoreTest, ACopyStartedWhileTheFolderWasGoneKeepsTheFirstFromWritingUntilItCloses) {
  GamePreferences first = Start();
  first.store->SetString("P1_Name", "Ann");
  fs::remove_all(folder_);
  // Start() succeeds because the first copy's lock went with the deleted folder.
  std::optional<GamePreferences> second = Start();
  second->store->SetString("P2_Name", "Bea");

  first.store->SetInt("currentPlayer", 2);
  EXPECT_EQ(first.store->Notice(), StoreNotice::kSaveFailed) << "the notice shows meanwhile";
  EXPECT_EQ(testing::ValueInFile(file_, "P2_Name"), "Bea") << "the second copy's file is its own";
  EXPECT_EQ(testing::ValueInFile(file_, "currentPlayer"), std::nullopt);
  EXPECT_FALSE(SavedEverything(*first.store)) << "the first would exit saying what is lost";

  second.reset();
  // The next save takes the folder over and brings along currentPlayer, whose own save was
  // refused.
  first.store->SetInt("sound", 1);
  EXPECT_EQ(first.store->Notice(), StoreNotice::kNone);
  EXPECT_EQ(testing::ValueInFile(file_, "P1_Name"), "Ann");
  EXPECT_EQ(testing::ValueInFile(file_, "currentPlayer"), "2");
  EXPECT_THROW((void)Start(), AlreadyRunning);
}

TEST_F(DesktopStoreTest, AFullDiskAtStartStillGivesTheGameItsSettings) {
  {
    // The block closes the first game, whose lock would otherwise refuse the second start.
    GamePreferences game = Start();
    game.store->SetString("P1_Name", "Ann");
  }
  testing::FullDisk disk;
  disk.Fill(true);
  GamePreferences game = Start();
  EXPECT_EQ(game.store->GetString("P1_Name"), "Ann");
  game.store->SetInt("music", 0);
  EXPECT_EQ(game.store->Notice(), StoreNotice::kSaveFailed);
  // A failed save is not final: once there is room, the next one clears the notice.
  disk.Fill(false);
  game.store->SetInt("sound", 0);
  EXPECT_EQ(game.store->Notice(), StoreNotice::kNone);
}

}  // namespace
}  // namespace homeward
