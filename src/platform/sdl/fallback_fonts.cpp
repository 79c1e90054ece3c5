/*
 * Finds an installed font for a character, opens it with SDL_ttf and remembers the choice. For
 * answers from its memory of characters first and calls Find only for a new one; Find loads the
 * fontconfig configuration once, ranks the fonts and takes the first that holds the character and
 * suits. Faces are referred to by their index in faces_, which stays valid because faces are only
 * appended. The host's text functions draw nothing here.
 */
#include "platform/sdl/fallback_fonts.h"

#include <algorithm>
#include <string>

#include "platform/sdl/desktop_fontconfig.h"

namespace homeward {

namespace {

// Faces open at some size; For() sets the one each text needs.
constexpr int kOpeningSize = 32;

struct PatternDeleter {
  const Fontconfig* fc;
  void operator()(FcPattern* pattern) const { fc->FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
struct CharSetDeleter {
  const Fontconfig* fc;
  void operator()(FcCharSet* set) const { fc->FcCharSetDestroy(set); }
};

// A font that doesn't state whether it is scalable or coloured is accepted; only an explicit "not
// scalable" or "colour" rules it out.
bool HoldsAndSuits(const Fontconfig& fc, const FcPattern& font, char32_t character) {
  FcCharSet* characters = nullptr;
  if (fc.FcPatternGetCharSet(&font, FC_CHARSET, 0, &characters) != FcResultMatch ||
      fc.FcCharSetHasChar(characters, character) == FcFalse) {
    return false;
  }
  FcBool flag = FcFalse;
  if (fc.FcPatternGetBool(&font, FC_SCALABLE, 0, &flag) == FcResultMatch && flag == FcFalse) {
    return false;
  }
  return !(fc.FcPatternGetBool(&font, FC_COLOR, 0, &flag) == FcResultMatch && flag == FcTrue);
}

// Once a configuration is held, the library is loaded.
const Fontconfig& Loaded() {
  std::string ignored;
  return *Fontconfig::Get(ignored);
}

}  // namespace

void FallbackFonts::ConfigDeleter::operator()(FcConfig* config) const {
  Loaded().FcConfigDestroy(config);
}

FallbackFonts::FallbackFonts() = default;

// SDL_ttf must still be initialised here, since its fonts have to be closed before TTF_Quit.
FallbackFonts::~FallbackFonts() {
  for (const Face& face : faces_) {
    if (face.font != nullptr) TTF_CloseFont(face.font);
  }
}

// Characters found in the same file share one TTF_Font, so the size holds only until the next
// call: asking for one character at 20 and then another of that file at 40 leaves the first
// pointer at 40 too.
TTF_Font* FallbackFonts::For(char32_t character, int pixelSize) {
  auto known = faceOf_.find(character);
  const int index = known != faceOf_.end() ? known->second : Find(character);
  // A miss is stored as -1 as well, so that a character no font has costs the search only once.
  if (known == faceOf_.end()) faceOf_.emplace(character, index);
  if (index < 0) return nullptr;
  Face& face = faces_[static_cast<size_t>(index)];
  // The size is recorded only when setting it worked; after a failure the face is still returned,
  // and the next call tries again.
  if (face.size != pixelSize && TTF_SetFontSize(face.font, pixelSize) == 0) face.size = pixelSize;
  return face.font;
}

int FallbackFonts::Find(char32_t character) {
  if (!configTried_) {
    configTried_ = true;
    // Without fontconfig no other font is found; the game's typeface still draws what it has.
    std::string unloaded;
    if (const Fontconfig* fc = Fontconfig::Get(unloaded)) {
      config_.reset(fc->FcInitLoadConfigAndFonts());
    }
  }
  if (!config_) return -1;
  const Fontconfig& fc = Loaded();
  PatternPtr pattern(fc.FcPatternCreate(), PatternDeleter{&fc});
  std::unique_ptr<FcCharSet, CharSetDeleter> wanted(fc.FcCharSetCreate(), CharSetDeleter{&fc});
  if (!pattern || !wanted) return -1;
  fc.FcCharSetAddChar(wanted.get(), character);
  fc.FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
  fc.FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  fc.FcConfigSubstitute(config_.get(), pattern.get(), FcMatchPattern);
  fc.FcDefaultSubstitute(pattern.get());
  // The fonts best first; fontconfig ranks coverage but lists fonts without the character too.
  FcResult result = FcResultNoMatch;
  FcFontSet* sorted = fc.FcFontSort(config_.get(), pattern.get(), FcFalse, nullptr, &result);
  if (sorted == nullptr) return -1;
  std::filesystem::path file;
  for (int i = 0; i < sorted->nfont && file.empty(); ++i) {
    FcChar8* name = nullptr;
    if (HoldsAndSuits(fc, *sorted->fonts[i], character) &&
        fc.FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &name) == FcResultMatch) {
      // The name belongs to the font set, so it is copied into `file` before the set is destroyed;
      // a filled `file` also ends the loop.
      file = reinterpret_cast<const char*>(name);
    }
  }
  fc.FcFontSetDestroy(sorted);
  if (file.empty()) return -1;
  // Another character may already have opened this file; its face is then reused.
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
