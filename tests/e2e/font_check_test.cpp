// The game's typeface is opened before the window: a face that is not installed is said to be
// missing, one whose file is installed but damaged is named as damaged, with its path. The faces
// an earlier start found are remembered only while their files stay as they were.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "platform/sdl/font_lookup.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/startup_error.h"
#include "support/temp_path.h"

namespace homeward {
namespace {

namespace fs = std::filesystem;

const fs::path kInstalled = "/usr/share/fonts/truetype/dejavu";

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fontconfig setup of its own, whose only font folder the test fills, with its cache beside
// it; the setup the rest of the process uses comes back with its end.
class FontFolder {
 public:
  FontFolder() : root_(UniqueTempPath("homeward-fonts")) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "fonts");
    std::ofstream(root_ / "fonts.conf")
        << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (root_ / "fonts").string()
        << "</dir><cachedir>" << (root_ / "cache").string() << "</cachedir></fontconfig>\n";
    if (const char* before = std::getenv("FONTCONFIG_FILE")) before_ = before;
    setenv("FONTCONFIG_FILE", (root_ / "fonts.conf").c_str(), 1);
  }
  FontFolder(const FontFolder&) = delete;
  FontFolder& operator=(const FontFolder&) = delete;
  ~FontFolder() {
    if (before_) {
      setenv("FONTCONFIG_FILE", before_->c_str(), 1);
    } else {
      unsetenv("FONTCONFIG_FILE");
    }
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  [[nodiscard]] fs::path Root() const { return root_; }
  [[nodiscard]] fs::path Memo() const { return root_ / "memo" / "fonts"; }

  // Puts the installed file there, as it is or changed.
  fs::path Put(const std::string& name,
               const std::function<std::string(std::string)>& change = nullptr) {
    const fs::path file = root_ / "fonts" / name;
    std::string bytes = Read(kInstalled / name);
    if (change) bytes = change(bytes);
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

 private:
  fs::path root_;
  std::optional<std::string> before_;
};

std::string Cut(std::string bytes, size_t length) {
  return bytes.substr(0, length);
}

// The message of the StartupError that `action` throws; nothing when it throws none.
std::optional<std::string> Refusal(const std::function<void()>& action) {
  try {
    action();
  } catch (const StartupError& error) {
    return error.what();
  }
  return std::nullopt;
}

TEST(FontCheck, BothFacesInstalledAreFoundAndOpened) {
  FontFolder folder;
  const fs::path regular = folder.Put("DejaVuSans.ttf");
  const fs::path bold = folder.Put("DejaVuSans-Bold.ttf");
  const FontFiles files = FindFontFiles();
  EXPECT_EQ(files.regular, regular);
  EXPECT_EQ(files.bold, bold);
  EXPECT_EQ(Refusal([&] { Fonts fonts(files); }), std::nullopt);
}

TEST(FontCheck, AFaceThatIsNotInstalledIsSaidToBeMissing) {
  FontFolder folder;
  const std::optional<std::string> said = Refusal([] { (void)FindFontFiles(); });
  ASSERT_TRUE(said);
  EXPECT_EQ(*said, "font not found: DejaVu Sans (install the package fonts-dejavu-core)");
  // Without its bold face the game emboldens the regular one.
  folder.Put("DejaVuSans.ttf");
  EXPECT_EQ(FindFontFiles().bold, std::nullopt);
}

// fontconfig cannot read these, so to it the face is not there.
TEST(FontCheck, AnInstalledFaceFontconfigCannotReadIsNamedAsDamaged) {
  for (const char* damaged : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    FontFolder folder;
    folder.Put("DejaVuSans.ttf");
    const fs::path file = folder.Put(damaged, [](std::string bytes) { return Cut(bytes, 5000); });
    const std::optional<std::string> said = Refusal([] { (void)FindFontFiles(); });
    ASSERT_TRUE(said) << damaged;
    EXPECT_EQ(*said, "the font " + file.string() +
                         " is damaged: fontconfig cannot read it (reinstall the package "
                         "fonts-dejavu-core)");
  }
}

struct DamageCase {
  std::string what;
  std::function<std::string(std::string)> change;
  std::string said;
};

// Files that fontconfig had listed before they were damaged, as its cache may still list them.
TEST(FontCheck, AFaceFileDamagedAfterItWasListedIsNamedAsDamagedWhenOpened) {
  const DamageCase cases[] = {
      {"cut short where SDL_ttf would still open it",
       [](std::string bytes) { return Cut(bytes, 700'000); },
       "is damaged: cut short: it ends at byte 700000, before the end of its '"},
      {"cut short inside its tables' list", [](std::string bytes) { return Cut(bytes, 20); },
       "is damaged: cut short: it ends at byte 20, inside its table directory"},
      {"cut to nothing", [](std::string) { return std::string(); },
       "is damaged: cut short: it ends at byte 0, inside its header"},
      {"not a font", [](std::string) { return std::string("<html>not found</html>"); },
       "is damaged: not a TrueType or OpenType font"},
      {"its tables garbled",
       [](std::string bytes) {
         for (size_t at = 12; at < 400; ++at) bytes[at] = '\0';
         return bytes;
       },
       "is damaged: SDL_ttf cannot open it"},
  };
  for (const DamageCase& c : cases) {
    FontFolder folder;
    const fs::path file = folder.Put("DejaVuSans.ttf", c.change);
    const std::optional<std::string> said = Refusal([&] { Fonts fonts(FontFiles{file, {}}); });
    ASSERT_TRUE(said) << c.what;
    EXPECT_EQ(said->find("the font " + file.string() + " " + c.said), 0U)
        << c.what << ": " << *said;
  }
}

// fontconfig writes its cache of the folder when it looks, so a cache that stays gone says that
// it did not.
TEST(FontMemo, FacesFoundOnceAreTakenWithoutFontconfigWhileTheirFilesAndItsSetupStayTheSame) {
  FontFolder folder;
  const fs::path regular = folder.Put("DejaVuSans.ttf");
  const fs::path bold = folder.Put("DejaVuSans-Bold.ttf");
  const FontFiles found = FindFontFiles(folder.Memo());
  EXPECT_EQ(found.regular, regular);
  EXPECT_EQ(found.bold, bold);
  ASSERT_TRUE(fs::exists(folder.Memo()));
  ASSERT_TRUE(fs::exists(folder.Root() / "cache"));
  fs::remove_all(folder.Root() / "cache");
  const FontFiles remembered = FindFontFiles(folder.Memo());
  EXPECT_EQ(remembered.regular, regular);
  EXPECT_EQ(remembered.bold, bold);
  EXPECT_FALSE(fs::exists(folder.Root() / "cache"));
  // A setup changed since has fontconfig look again.
  std::ofstream(folder.Root() / "fonts.conf", std::ios::app) << "<!-- changed -->\n";
  EXPECT_EQ(FindFontFiles(folder.Memo()).regular, regular);
  EXPECT_TRUE(fs::exists(folder.Root() / "cache"));
  // Another setup of fontconfig does not take this one's memo.
  fs::remove_all(folder.Root() / "cache");
  std::ofstream(folder.Root() / "other.conf") << Read(folder.Root() / "fonts.conf");
  setenv("FONTCONFIG_FILE", (folder.Root() / "other.conf").c_str(), 1);
  EXPECT_EQ(FindFontFiles(folder.Memo()).regular, regular);
  EXPECT_TRUE(fs::exists(folder.Root() / "cache"));
}

struct MemoChange {
  std::string what;
  std::function<void(FontFolder&)> change;
  std::function<void(const FontFolder&, const std::optional<std::string>&, const FontFiles&)> then;
};

// Each change to a remembered file has the faces looked up again; a file damaged since is still
// named, by the lookup or by the opening.
TEST(FontMemo, ARememberedFileChangedOrGoneIsLookedUpAgain) {
  const MemoChange cases[] = {
      {"the bold face removed",
       [](FontFolder& folder) { fs::remove(folder.Root() / "fonts" / "DejaVuSans-Bold.ttf"); },
       [](const FontFolder&, const std::optional<std::string>& said, const FontFiles& files) {
         EXPECT_EQ(said, std::nullopt);
         EXPECT_EQ(files.bold, std::nullopt);
       }},
      {"the regular face removed",
       [](FontFolder& folder) { fs::remove(folder.Root() / "fonts" / "DejaVuSans.ttf"); },
       [](const FontFolder&, const std::optional<std::string>& said, const FontFiles&) {
         EXPECT_EQ(said, "font not found: DejaVu Sans (install the package fonts-dejavu-core)");
       }},
      {"the regular face damaged in place",
       [](FontFolder& folder) {
         folder.Put("DejaVuSans.ttf", [](std::string bytes) { return Cut(bytes, 5000); });
       },
       [](const FontFolder& folder, const std::optional<std::string>& said, const FontFiles&) {
         ASSERT_TRUE(said);
         EXPECT_EQ(said->find("the font " + (folder.Root() / "fonts" / "DejaVuSans.ttf").string() +
                              " is damaged: "),
                   0U)
             << *said;
       }},
      {"the bold face replaced by the regular one's copy",
       [](FontFolder& folder) {
         const fs::path bold = folder.Root() / "fonts" / "DejaVuSans-Bold.ttf";
         fs::remove(bold);
         fs::copy_file(kInstalled / "DejaVuSans.ttf", bold);
       },
       [](const FontFolder&, const std::optional<std::string>& said, const FontFiles& files) {
         EXPECT_EQ(said, std::nullopt);
         EXPECT_EQ(files.bold, std::nullopt);
       }},
  };
  for (const MemoChange& c : cases) {
    SCOPED_TRACE(c.what);
    FontFolder folder;
    folder.Put("DejaVuSans.ttf");
    folder.Put("DejaVuSans-Bold.ttf");
    (void)FindFontFiles(folder.Memo());
    c.change(folder);
    FontFiles files;
    const std::optional<std::string> said = Refusal([&] {
      files = FindFontFiles(folder.Memo());
      Fonts fonts(files);
    });
    c.then(folder, said, files);
  }
}

}  // namespace
}  // namespace homeward
