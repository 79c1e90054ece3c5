/*
 * Asks fontconfig for the regular and the bold file of one family. FindFontFiles loads a
 * configuration for the two searches and drops it on return; Find builds a pattern for each
 * weight, takes the best match and then checks its family and weight. A missing regular face
 * throws, while a missing bold one is passed on as an empty optional.
 */
#include "platform/sdl/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string_view>

#include "platform/sdl/startup_error.h"

namespace homeward {

namespace {

constexpr const char* kFamily = "DejaVu Sans";

struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

bool HasFamily(const FcPattern& match, std::string_view family) {
  FcChar8* name = nullptr;
  // A font can carry several family names, so each is compared until the index runs out. The
  // comparison reads up to a terminating zero, so `family` must view a zero-terminated string, as
  // kFamily is.
  for (int i = 0; FcPatternGetString(&match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.data())) == 0) {
      return true;
    }
  }
  return false;
}

// fontconfig always answers with some font; only the asked family at the asked weight counts.
std::optional<std::filesystem::path> Find(FcConfig& config, int weight) {
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddInteger(pattern.get(), FC_WIDTH, FC_WIDTH_NORMAL);
  FcConfigSubstitute(&config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(&config, pattern.get(), &result));
  if (!match || result != FcResultMatch || !HasFamily(*match, kFamily)) return std::nullopt;
  int matchedWeight = 0;
  // The weights need not be equal, just on the same side of bold: a regular face offered for a
  // bold request is refused, while a medium one would pass for regular.
  if (FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &matchedWeight) != FcResultMatch ||
      (weight >= FC_WEIGHT_BOLD) != (matchedWeight >= FC_WEIGHT_BOLD)) {
    return std::nullopt;
  }
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  // The path copies the name, which goes away with `match`.
  return std::filesystem::path(reinterpret_cast<const char*>(file));
}

}  // namespace

FontFiles FindFontFiles() {
  std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
  if (!config) throw StartupError("fontconfig cannot be set up, so the font cannot be found");
  std::optional<std::filesystem::path> regular = Find(*config, FC_WEIGHT_REGULAR);
  if (!regular) {
    throw StartupError(std::string("font not found: ") + kFamily +
                       " (install the package fonts-dejavu-core)");
  }
  return FontFiles{*regular, Find(*config, FC_WEIGHT_BOLD)};
}

}  // namespace homeward
