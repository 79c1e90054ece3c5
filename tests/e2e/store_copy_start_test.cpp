// The real game's start on the copy of its store's entries (under a virtual display): a start
// after a clean end shows its first frame from the copy and opens the store only after it, with
// the same screen and values; a store changed behind the copy's back is what the game shows.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "persistence/saved_match_record.h"
#include "platform/game_object.h"
#include "platform/sdl/sdl_game.h"
#include "platform/store/sqlite_preference_store.h"
#include "platform/store/store_copy.h"
#include "screens/game_behaviours.h"
#include "screens/main_menu.h"

namespace homeward {
namespace {

namespace fs = std::filesystem;

// A home of the test's own, whose store holds German as the language and a saved match of four
// computer seats, as an earlier run of the game left it.
class StoredHome {
 public:
  StoredHome()
      : home_(fs::temp_directory_path() / ("homeward-store-copy-" + std::to_string(::getpid()))) {
    fs::remove_all(home_);
    std::unique_ptr<SqlitePreferenceStore> prefs = SqlitePreferenceStore::Open(file(), {});
    prefs->SetInt("language", 1);
    for (const char* key : {"P1_Type", "P2_Type", "P3_Type", "P4_Type"}) prefs->SetInt(key, 1);
    const SavedMatch match;
    WriteSavedMatch(*prefs, match);
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  StoredHome(const StoredHome&) = delete;
  StoredHome& operator=(const StoredHome&) = delete;
  ~StoredHome() {
    std::error_code ec;
    fs::remove_all(home_, ec);
  }

  [[nodiscard]] fs::path file() const {
    return home_ / ".local" / "share" / "Homeward" / "Homeward" / "prefs.sqlite3";
  }
  void RunSql(const char* sql) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

 private:
  fs::path home_;
};

std::unique_ptr<SdlGame> StartGame() {
  GameOptions options;
  options.assets = HOMEWARD_ASSETS;
  options.registerBehaviours = RegisterGameBehaviours;
  return std::make_unique<SdlGame>(options);
}

// What the menu shows that comes from the store.
struct MenuShows {
  int language = -1;
  bool continueShown = false;
  friend bool operator==(const MenuShows&, const MenuShows&) = default;
};

MenuShows Shown(SdlGame& game) {
  MenuShows shown;
  if (Behaviour* menu = game.engine().FindBehaviour(MainMenu::kTypeName)) {
    nlohmann::json dump;
    menu->Dump(dump);
    shown.language = dump["currentLanguage"].get<int>();
  }
  const GameObject* button = game.engine().FindPath("Canvas/Actions/Continue");
  shown.continueShown = button != nullptr && button->ActiveSelf();
  return shown;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StoreCopyStart, ASecondStartShowsItsFirstFrameFromTheCopyAndThenOpensTheSameStore) {
  const StoredHome home;
  const MenuShows stored{1, true};
  {
    std::unique_ptr<SdlGame> first = StartGame();
    EXPECT_TRUE(first->StoreOpened()) << "no copy yet: the store opens as the game starts";
    ASSERT_TRUE(first->Step());
    EXPECT_EQ(Shown(*first), stored);
  }
  ASSERT_TRUE(fs::exists(StoreCopyPath(home.file()))) << "a clean end leaves the copy";
  const std::string before = ReadBytes(home.file());

  std::unique_ptr<SdlGame> second = StartGame();
  EXPECT_FALSE(second->StoreOpened());
  ASSERT_TRUE(second->Step());
  EXPECT_FALSE(second->StoreOpened()) << "the first frame is shown before the store opens";
  EXPECT_EQ(Shown(*second), stored);
  EXPECT_EQ(second->SecondsToNextChange(Motion::Still), 0.0) << "the next frame comes at once";
  ASSERT_TRUE(second->Step());
  EXPECT_TRUE(second->StoreOpened());
  EXPECT_EQ(Shown(*second), stored);
  second.reset();
  EXPECT_EQ(ReadBytes(home.file()), before) << "a run that wrote nothing leaves the file alone";
}

TEST(StoreCopyStart, ARunOfOneFrameOnTheCopyEndsWellAndLeavesTheStoreAndTheCopyAsTheyWere) {
  const StoredHome home;
  StartGame().reset();
  const std::string store = ReadBytes(home.file());
  const std::string copy = ReadBytes(StoreCopyPath(home.file()));
  GameOptions options;
  options.assets = HOMEWARD_ASSETS;
  options.registerBehaviours = RegisterGameBehaviours;
  options.frames = 1;
  SdlGame game(options);
  EXPECT_EQ(game.Run(), 0);
  EXPECT_FALSE(game.StoreOpened());
  EXPECT_EQ(ReadBytes(home.file()), store);
  EXPECT_EQ(ReadBytes(StoreCopyPath(home.file())), copy);
  for (const char* companion : {"-wal", "-shm", "-journal"}) {
    EXPECT_FALSE(fs::exists(home.file().string() + companion)) << companion;
  }
}

TEST(StoreCopyStart, AStoreChangedBehindTheCopysBackIsWhatTheGameShows) {
  const StoredHome home;
  StartGame().reset();
  ASSERT_TRUE(fs::exists(StoreCopyPath(home.file())));
  // Another program: French, and the saved match gone.
  home.RunSql(
      "UPDATE prefs SET int_value = 2 WHERE key = 'language';"
      "DELETE FROM prefs WHERE key = 'diceSave';");
  std::unique_ptr<SdlGame> game = StartGame();
  EXPECT_TRUE(game->StoreOpened()) << "the copy is of another file";
  ASSERT_TRUE(game->Step());
  EXPECT_EQ(Shown(*game), (MenuShows{2, false}));
}

TEST(StoreCopyStart, ACopyThatLiesAboutTheStoreIsCaughtWhenItOpensAndTheMenuShownAgain) {
  const StoredHome home;
  StartGame().reset();
  // A copy of the very file that says English: no copy the game writes does, but the store is
  // what counts once it has opened.
  std::optional<StoreCopy> copy = DecodeStoreCopy(ReadBytes(StoreCopyPath(home.file())));
  ASSERT_TRUE(copy.has_value());
  for (PreferenceStore::Entry& entry : copy->entries) {
    if (entry.key == "language") entry.value = 0;
  }
  std::ofstream(StoreCopyPath(home.file()), std::ios::binary) << EncodeStoreCopy(*copy);

  std::unique_ptr<SdlGame> game = StartGame();
  ASSERT_TRUE(game->Step());
  EXPECT_FALSE(game->StoreOpened());
  EXPECT_EQ(Shown(*game).language, 0) << "the first frame believed the copy";
  ASSERT_TRUE(game->Step());
  EXPECT_TRUE(game->StoreOpened());
  EXPECT_EQ(Shown(*game), (MenuShows{1, true}));
}

}  // namespace
}  // namespace homeward
