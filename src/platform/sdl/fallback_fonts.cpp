#include "platform/sdl/fallback_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace homeward {

namespace {

// Faces open at some size; For() sets the one each text needs.
constexpr int kOpeningSize = 32;

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
struct CharSetDeleter {
  void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};

bool HoldsAndSuits(const FcPattern& font, char32_t character) {
  FcCharSet* characters = nullptr;
  if (FcPatternGetCharSet(&font, FC_CHARSET, 0, &characters) != FcResultMatch ||
      FcCharSetHasChar(characters, character) == FcFalse) {
    return false;
  }
  FcBool flag = FcFalse;
  if (FcPatternGetBool(&font, FC_SCALABLE, 0, &flag) == FcResultMatch && flag == FcFalse) {
    return false;
  }
  return !(FcPatternGetBool(&font, FC_COLOR, 0, &flag) == FcResultMatch && flag == FcTrue);
}

}  // namespace

void FallbackFonts::ConfigDeleter::operator()(FcConfig* config) const {
  FcConfigDestroy(config);
}

FallbackFonts::FallbackFonts() = default;

FallbackFonts::~FallbackFonts() {
  for (const Face& face : faces_) {
    if (face.font != nullptr) TTF_CloseFont(face.font);
  }
}

TTF_Font* FallbackFonts::For(char32_t character, int pixelSize) {
  auto known = faceOf_.find(character);
  const int index = known != faceOf_.end() ? known->second : Find(character);
  if (known == faceOf_.end()) faceOf_.emplace(character, index);
  if (index < 0) return nullptr;
  Face& face = faces_[static_cast<size_t>(index)];
  if (face.size != pixelSize && TTF_SetFontSize(face.font, pixelSize) == 0) face.size = pixelSize;
  return face.font;
}

int FallbackFonts::Find(char32_t character) {
  if (!configTried_) {
    configTried_ = true;
    config_.reset(FcInitLoadConfigAndFonts());
  }
  if (!config_) return -1;
  PatternPtr pattern(FcPatternCreate());
  std::unique_ptr<FcCharSet, CharSetDeleter> wanted(FcCharSetCreate());
  if (!pattern || !wanted) return -1;
  FcCharSetAddChar(wanted.get(), character);
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config_.get(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  // The fonts best first; fontconfig ranks coverage but lists fonts without the character too.
  FcResult result = FcResultNoMatch;
  FcFontSet* sorted = FcFontSort(config_.get(), pattern.get(), FcFalse, nullptr, &result);
  if (sorted == nullptr) return -1;
  std::filesystem::path file;
  for (int i = 0; i < sorted->nfont && file.empty(); ++i) {
    FcChar8* name = nullptr;
    if (HoldsAndSuits(*sorted->fonts[i], character) &&
        FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &name) == FcResultMatch) {
      file = reinterpret_cast<const char*>(name);
    }
  }
  FcFontSetDestroy(sorted);
  if (file.empty()) return -1;
  auto open = std::find_if(faces_.begin(), faces_.end(),
                           [&file](const Face& face) { return face.file == file; });
  if (open != faces_.end()) return static_cast<int>(open - faces_.begin());
  TTF_Font* font = TTF_OpenFont(file.c_str(), kOpeningSize);
  if (font == nullptr) return -1;
  faces_.push_back({file, font, kOpeningSize});
  return static_cast<int>(faces_.size() - 1);
}

// A desktop's text is all drawn from font files.

bool FallbackFonts::HostDraws(char32_t /*character*/) {
  return false;
}

int FallbackFonts::HostWidth(std::string_view /*text*/, int /*pixelSize*/, bool /*bold*/) {
  return 0;
}

SurfacePtr FallbackFonts::HostLine(std::string_view /*text*/, int /*pixelSize*/, bool /*bold*/,
                                   int& ascent) {
  ascent = 0;
  return nullptr;
}

}  // namespace homeward
