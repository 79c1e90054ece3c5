#include "platform/sdl/font_lookup.h"

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/file_stamp.h"
#include "platform/sdl/desktop_fontconfig.h"
#include "platform/sdl/startup_error.h"

namespace homeward {

namespace {

constexpr const char* kFamily = "DejaVu Sans";
// The files of the family as Debian installs them, and the package that does.
constexpr const char* kRegularFile = "DejaVuSans.ttf";
constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";
constexpr const char* kPackage = "fonts-dejavu-core";

struct ConfigDeleter {
  const Fontconfig* fc;
  void operator()(FcConfig* config) const { fc->FcConfigDestroy(config); }
};
struct PatternDeleter {
  const Fontconfig* fc;
  void operator()(FcPattern* pattern) const { fc->FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
struct StrListDeleter {
  const Fontconfig* fc;
  void operator()(FcStrList* list) const { fc->FcStrListDone(list); }
};
struct FontSetDeleter {
  const Fontconfig* fc;
  void operator()(FcFontSet* set) const { fc->FcFontSetDestroy(set); }
};

bool HasFamily(const Fontconfig& fc, const FcPattern& match, std::string_view family) {
  FcChar8* name = nullptr;
  for (int i = 0; fc.FcPatternGetString(&match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (fc.FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.data())) == 0) {
      return true;
    }
  }
  return false;
}

// fontconfig always answers with some font; only the asked family at the asked weight counts.
std::optional<std::filesystem::path> Find(const Fontconfig& fc, FcConfig& config, int weight) {
  PatternPtr pattern(fc.FcPatternCreate(), PatternDeleter{&fc});
  if (!pattern) return std::nullopt;
  fc.FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
  fc.FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight);
  fc.FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  fc.FcPatternAddInteger(pattern.get(), FC_WIDTH, FC_WIDTH_NORMAL);
  fc.FcConfigSubstitute(&config, pattern.get(), FcMatchPattern);
  fc.FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(fc.FcFontMatch(&config, pattern.get(), &result), PatternDeleter{&fc});
  if (!match || result != FcResultMatch || !HasFamily(fc, *match, kFamily)) return std::nullopt;
  int matchedWeight = 0;
  if (fc.FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &matchedWeight) != FcResultMatch ||
      (weight >= FC_WEIGHT_BOLD) != (matchedWeight >= FC_WEIGHT_BOLD)) {
    return std::nullopt;
  }
  FcChar8* file = nullptr;
  if (fc.FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  return std::filesystem::path(reinterpret_cast<const char*>(file));
}

// fontconfig leaves out every file it cannot read, so a damaged face looks to it as if it were
// not installed at all. Where it finds none, its folders are looked through for the face's file:
// one that is there but holds no font it can read is named as damaged, not as missing.
void RefuseDamaged(const Fontconfig& fc, FcConfig& config, std::string_view fileName) {
  std::unique_ptr<FcStrList, StrListDeleter> folders(fc.FcConfigGetFontDirs(&config),
                                                     StrListDeleter{&fc});
  if (!folders) return;
  while (const FcChar8* folder = fc.FcStrListNext(folders.get())) {
    const std::filesystem::path file =
        std::filesystem::path(reinterpret_cast<const char*>(folder)) / fileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    std::unique_ptr<FcFontSet, FontSetDeleter> faces(fc.FcFontSetCreate(), FontSetDeleter{&fc});
    if (!faces) return;
    fc.FcFileScan(faces.get(), nullptr, nullptr, nullptr,
                  reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue);
    if (faces->nfont == 0) {
      throw StartupError("the font " + file.string() +
                         " is damaged: fontconfig cannot read it (reinstall the package " +
                         kPackage + ")");
    }
  }
}

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The files of fontconfig's setup that a player or a package changes to have other fonts chosen:
// the system's and the user's main file and folder of further files.
std::vector<std::filesystem::path> SetupFiles() {
  const std::string file = Setting("FONTCONFIG_FILE");
  std::vector<std::filesystem::path> files{file.empty() ? "/etc/fonts/fonts.conf" : file,
                                           "/etc/fonts/conf.d"};
  const std::string config = Setting("XDG_CONFIG_HOME");
  const std::string home = Setting("HOME");
  const std::filesystem::path user = !config.empty() ? std::filesystem::path(config)
                                     : !home.empty() ? std::filesystem::path(home) / ".config"
                                                     : std::filesystem::path();
  if (!user.empty()) {
    files.push_back(user / "fontconfig" / "fonts.conf");
    files.push_back(user / "fontconfig" / "conf.d");
  }
  if (!home.empty()) files.push_back(std::filesystem::path(home) / ".fonts.conf");
  return files;
}

// What the memo of the faces found says: fontconfig's setup as the environment and its files
// choose it, and a stamp of each face's file. Only a lookup that found both faces is remembered,
// so that a bold face installed later is not missed.
std::string MemoOf(const std::filesystem::path& regular, const std::filesystem::path& bold) {
  std::string memo = "homeward font files 2\n";
  for (const char* setting : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
    memo += std::string(setting) + '=' + Setting(setting) + '\n';
  }
  for (const std::filesystem::path& file : SetupFiles()) memo += "setup " + FileStamp(file) + '\n';
  return memo + "regular " + FileStamp(regular) + "\nbold " + FileStamp(bold) + '\n';
}

std::optional<FontFiles> Remembered(const std::filesystem::path& memo) {
  const std::optional<std::string> text = ReadMemo(memo);
  if (!text) return std::nullopt;
  std::istringstream lines(*text);
  std::string line;
  std::optional<std::filesystem::path> regular;
  std::optional<std::filesystem::path> bold;
  while (std::getline(lines, line)) {
    const std::string_view seen = line;
    if (seen.starts_with("regular ")) regular = StampedPath(seen.substr(8));
    if (seen.starts_with("bold ")) bold = StampedPath(seen.substr(5));
  }
  if (!regular || !bold || MemoOf(*regular, *bold) != *text) return std::nullopt;
  return FontFiles{*regular, *bold};
}

FontFiles LookUp() {
  std::string unloaded;
  const Fontconfig* fc = Fontconfig::Get(unloaded);
  if (fc == nullptr) throw StartupError(unloaded + ", so the font cannot be found");
  std::unique_ptr<FcConfig, ConfigDeleter> config(fc->FcInitLoadConfigAndFonts(),
                                                  ConfigDeleter{fc});
  if (!config) throw StartupError("fontconfig cannot be set up, so the font cannot be found");
  std::optional<std::filesystem::path> regular = Find(*fc, *config, FC_WEIGHT_REGULAR);
  if (!regular) {
    RefuseDamaged(*fc, *config, kRegularFile);
    throw StartupError(std::string("font not found: ") + kFamily + " (install the package " +
                       kPackage + ")");
  }
  std::optional<std::filesystem::path> bold = Find(*fc, *config, FC_WEIGHT_BOLD);
  // Without its bold face the game emboldens the regular one, but not in place of a broken file.
  if (!bold) RefuseDamaged(*fc, *config, kBoldFile);
  return FontFiles{*regular, bold};
}

}  // namespace

FontFiles FindFontFiles(const std::optional<std::filesystem::path>& memo) {
  if (memo) {
    if (std::optional<FontFiles> remembered = Remembered(*memo)) return *remembered;
  }
  FontFiles found = LookUp();
  if (memo && found.bold) WriteMemo(*memo, MemoOf(found.regular, *found.bold));
  return found;
}

}  // namespace homeward
