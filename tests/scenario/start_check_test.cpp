// The check the game runs on its content before its window opens: every text ID the screens
// show, from their layouts and from their code, in each of the seven languages, and every clip
// whole to its last byte. Each problem names the file, and the text ID and the language or what
// happened to the clip. A check remembered as passed is skipped only while no file of the content
// has changed, come or gone since.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/content_check.h"
#include "platform/file_stamp.h"
#include "platform/headless/headless_session.h"
#include "screens/game_behaviours.h"
#include "screens/shown_text_ids.h"
#include "support/temp_path.h"

namespace homeward {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shipped content with one file changed: the other folders are links to the shipped ones.
class ChangedContent {
 public:
  ChangedContent(const std::string& file, const std::function<std::string(std::string)>& change)
      : root_(UniqueTempPath("homeward-start-check")) {
    fs::remove_all(root_);
    fs::create_directories(root_);
    const fs::path shipped(HOMEWARD_ASSETS);
    const std::string folder = fs::path(file).begin()->string();
    for (const auto& entry : fs::directory_iterator(shipped)) {
      if (entry.path().filename() == folder) {
        fs::copy(entry.path(), root_ / folder, fs::copy_options::recursive);
      } else {
        fs::create_directory_symlink(entry.path(), root_ / entry.path().filename());
      }
    }
    const std::string changed = change(Read(root_ / file));
    std::ofstream(root_ / file, std::ios::binary | std::ios::trunc) << changed;
  }
  ChangedContent(const ChangedContent&) = delete;
  ChangedContent& operator=(const ChangedContent&) = delete;
  ~ChangedContent() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  [[nodiscard]] const fs::path& Root() const { return root_; }

 private:
  fs::path root_;
};

std::optional<std::string> CheckOf(const fs::path& assets) {
  HeadlessOptions options;
  options.assets = assets;
  options.registerBehaviours = RegisterGameBehaviours;
  HeadlessSession session(std::move(options));
  return CheckContent(session.engine());
}

// A memo file of the test's own, outside the content it speaks of.
class MemoFile {
 public:
  MemoFile() : folder_(UniqueTempPath("homeward-content-memo")) {}
  MemoFile(const MemoFile&) = delete;
  MemoFile& operator=(const MemoFile&) = delete;
  ~MemoFile() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  [[nodiscard]] fs::path File() const { return folder_ / "content_check"; }

 private:
  fs::path folder_;
};

std::optional<std::string> RememberedCheckOf(const fs::path& assets, const fs::path& memo,
                                             const std::string& build = "this build") {
  HeadlessOptions options;
  options.assets = assets;
  options.registerBehaviours = RegisterGameBehaviours;
  HeadlessSession session(std::move(options));
  return CheckContentRemembered(session.engine(), memo, build);
}

// The text of the entry of `id`, from its opening tag to its closing one.
std::string Entry(const std::string& texts, const std::string& id) {
  const size_t begin = texts.rfind('<', texts.find("id=\"" + id + "\""));
  return texts.substr(begin, texts.find("</string>", begin) + 9 - begin);
}

TEST(StartCheck, TheShippedContentPasses) {
  EXPECT_EQ(CheckOf(HOMEWARD_ASSETS), std::nullopt);
}

struct TextCase {
  std::string what;
  std::function<std::string(std::string)> change;
  std::string said;
};

std::function<std::string(std::string)> WithoutEntry(const std::string& id) {
  return [id](std::string texts) {
    const std::string entry = Entry(texts, id);
    return texts.erase(texts.find(entry), entry.size());
  };
}

std::function<std::string(std::string)> InEntry(const std::string& id, const std::string& from,
                                                const std::string& to) {
  return [=](std::string texts) {
    const std::string entry = Entry(texts, id);
    std::string changed = entry;
    changed.replace(changed.find(from), from.size(), to);
    return texts.replace(texts.find(entry), entry.size(), changed);
  };
}

TEST(StartCheck, ATextIDTheScreensShowThatIsMissingStopsTheStartNamingItAndTheLanguage) {
  const TextCase cases[] = {
      {"a label of the main menu's code", WithoutEntry("PLAY"), "text ID \"PLAY\" is missing"},
      {"a notice of the store", WithoutEntry("Store_refused"),
       "text ID \"Store_refused\" is missing"},
      {"a rules page's text, named by its layout", WithoutEntry("homeColumn"),
       "text ID \"homeColumn\" is missing"},
      {"a value of a setting, named by its layout, in one language",
       InEntry("computerLevel2", "<de>Schwer</de>", ""),
       ":184: text ID \"computerLevel2\" has no German text (<de>)"},
      {"an empty text", InEntry("No_move", "<ru>Нет хода</ru>", "<ru></ru>"),
       ":229: text ID \"No_move\" has no Russian text (<ru>)"},
      {"the default seat name, under another language's element",
       InEntry("Player", "<pt>Jogador</pt>", "<sk>Jogador</sk>"),
       ":4: text ID \"Player\" has no Portuguese text"},
  };
  for (const TextCase& c : cases) {
    ChangedContent content("localized_texts/LStrings.xml", c.change);
    const std::optional<std::string> problem = CheckOf(content.Root());
    ASSERT_TRUE(problem) << c.what;
    EXPECT_NE(problem->find((content.Root() / "localized_texts" / "LStrings.xml").string() +
                            (c.said.starts_with(":") ? "" : ": ") + c.said),
              std::string::npos)
        << c.what << ": " << *problem;
  }
}

// Every ID the code asks the text table for is one the start check looks for.
TEST(StartCheck, EveryTextIDTheCodeShowsIsChecked) {
  const std::vector<std::string> listed = TextIdsShownByCode();
  const std::set<std::string> checked(listed.begin(), listed.end());
  const std::regex asked(R"re(GetText\("([^"]+)"\))re");
  int found = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(HOMEWARD_SOURCES) / "src")) {
    if (!entry.is_regular_file()) continue;
    const std::string source = Read(entry.path());
    for (auto match = std::sregex_iterator(source.begin(), source.end(), asked);
         match != std::sregex_iterator(); ++match) {
      EXPECT_TRUE(checked.contains((*match)[1].str()))
          << (*match)[1].str() << " in " << entry.path().string();
      ++found;
    }
  }
  EXPECT_GT(found, 10) << "the sources were read";
}

struct ClipCase {
  std::string what;
  std::function<std::string(std::string)> change;
  std::string said;
};

// The end of the `pages`th page of an Ogg file.
size_t EndOfPage(const std::string& bytes, int pages) {
  size_t at = 0;
  for (int page = 0; page < pages; ++page) {
    const auto segments = static_cast<unsigned char>(bytes[at + 26]);
    size_t size = 27 + segments;
    for (size_t s = 0; s < segments; ++s) size += static_cast<unsigned char>(bytes[at + 27 + s]);
    at += size;
  }
  return at;
}

TEST(StartCheck, AClipThatIsNotWholeStopsTheStartNamingItsPath) {
  const ClipCase cases[] = {
      {"cut in the middle of a page", [](std::string bytes) { return bytes.substr(0, 100'000); },
       "cut short: the file ends inside page"},
      {"cut after a whole page",
       [](std::string bytes) { return bytes.substr(0, EndOfPage(bytes, 20)); },
       "cut short: the file ends before the last page of its sound"},
      {"one byte changed",
       [](std::string bytes) {
         // Through replace: an optimiser that cannot see the clip's length warns of a write
         // past a short string's end when the byte is written in place.
         return bytes.replace(90'000, 1, 1, static_cast<char>(bytes.at(90'000) ^ 0x10));
       },
       "damaged: page"},
      {"a page left out",
       [](std::string bytes) {
         return bytes.erase(EndOfPage(bytes, 10), EndOfPage(bytes, 11) - EndOfPage(bytes, 10));
       },
       "damaged: page 11 (byte 37278) is not the next page of its stream, one is missing"},
      {"no clip at all", [](std::string) { return std::string("not a clip"); }, "not an Ogg clip"},
      {"empty", [](std::string) { return std::string(); }, "not an Ogg clip"},
  };
  for (const ClipCase& c : cases) {
    ChangedContent content("audio/menu_music.ogg", c.change);
    const std::optional<std::string> problem = CheckOf(content.Root());
    ASSERT_TRUE(problem) << c.what;
    EXPECT_NE(problem->find((content.Root() / "audio" / "menu_music.ogg").string() + ": " + c.said),
              std::string::npos)
        << c.what << ": " << *problem;
  }
}

TEST(StartCheckMemo, ACheckPassedOnTheSameContentAndBuildIsNotRunAgain) {
  ChangedContent content("audio/menu_music.ogg", [](std::string bytes) { return bytes; });
  const MemoFile file;
  const fs::path memo = file.File();
  ASSERT_EQ(RememberedCheckOf(content.Root(), memo), std::nullopt);
  ASSERT_TRUE(fs::exists(memo));
  // Rewritten only after a check that ran: the same file means none did.
  const std::string before = FileStamp(memo);
  EXPECT_EQ(RememberedCheckOf(content.Root(), memo), std::nullopt);
  EXPECT_EQ(FileStamp(memo), before);
  // Another build of the program checks again.
  EXPECT_EQ(RememberedCheckOf(content.Root(), memo, "another build"), std::nullopt);
  EXPECT_NE(FileStamp(memo), before);
}

struct MemoCase {
  std::string what;
  std::function<void(const fs::path& root)> change;
  std::string said;
};

// After a passed check is remembered, a broken change of each kind is found as without the memo.
TEST(StartCheckMemo, AFileEditedAddedOrRemovedSinceTheCheckPassedIsCheckedAgain) {
  const MemoCase cases[] = {
      {"a clip edited in place, its size and write time kept",
       [](const fs::path& root) {
         const fs::path clip = root / "audio" / "menu_music.ogg";
         const fs::file_time_type written = fs::last_write_time(clip);
         std::string bytes = Read(clip);
         bytes.replace(90'000, 1, 1, static_cast<char>(bytes.at(90'000) ^ 0x10));
         std::ofstream(clip, std::ios::binary | std::ios::trunc) << bytes;
         fs::last_write_time(clip, written);
       },
       "audio/menu_music.ogg: damaged: page"},
      {"a broken clip added",
       [](const fs::path& root) {
         std::ofstream(root / "audio" / "added.ogg", std::ios::binary) << "not a clip";
       },
       "audio/added.ogg: not an Ogg clip"},
      {"a sprite a layout names removed",
       [](const fs::path& root) { fs::remove(root / "sprites" / "background_match.svg"); },
       "missing sprite 'background_match'"},
  };
  for (const MemoCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both folders copied, so that the change stays inside this content.
    ChangedContent content("audio/menu_music.ogg", [](std::string bytes) { return bytes; });
    fs::remove(content.Root() / "sprites");
    fs::copy(fs::path(HOMEWARD_ASSETS) / "sprites", content.Root() / "sprites",
             fs::copy_options::recursive);
    const MemoFile file;
    const fs::path memo = file.File();
    ASSERT_EQ(RememberedCheckOf(content.Root(), memo), std::nullopt);
    c.change(content.Root());
    const std::optional<std::string> problem = RememberedCheckOf(content.Root(), memo);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem, CheckOf(content.Root()));
    EXPECT_NE(problem->find(c.said), std::string::npos) << *problem;
    // A failed check leaves nothing remembered as passed.
    EXPECT_EQ(RememberedCheckOf(content.Root(), memo), problem);
  }
}

}  // namespace
}  // namespace homeward
