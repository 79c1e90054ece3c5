#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

namespace homeward {

// The functions of fontconfig the game calls, looked up in the library the first time the game
// needs it (to find its typeface's files when the memo of an earlier start no longer holds, or a
// fallback for a character its typeface lacks) instead of when the game starts: a start that
// finds its fonts remembered has no use for it, and loading it costs every start its pages and
// relocations. Each pointer is named as the function it points to. Loaded once for the process
// and never unloaded, since the fonts found keep its memory; read only after that.
struct Fontconfig {
  decltype(&::FcCharSetAddChar) FcCharSetAddChar = nullptr;
  decltype(&::FcCharSetCreate) FcCharSetCreate = nullptr;
  decltype(&::FcCharSetDestroy) FcCharSetDestroy = nullptr;
  decltype(&::FcCharSetHasChar) FcCharSetHasChar = nullptr;
  decltype(&::FcConfigDestroy) FcConfigDestroy = nullptr;
  decltype(&::FcConfigGetFontDirs) FcConfigGetFontDirs = nullptr;
  decltype(&::FcConfigSubstitute) FcConfigSubstitute = nullptr;
  decltype(&::FcDefaultSubstitute) FcDefaultSubstitute = nullptr;
  decltype(&::FcFileScan) FcFileScan = nullptr;
  decltype(&::FcFontMatch) FcFontMatch = nullptr;
  decltype(&::FcFontSetCreate) FcFontSetCreate = nullptr;
  decltype(&::FcFontSetDestroy) FcFontSetDestroy = nullptr;
  decltype(&::FcFontSort) FcFontSort = nullptr;
  decltype(&::FcInitLoadConfigAndFonts) FcInitLoadConfigAndFonts = nullptr;
  decltype(&::FcPatternAddBool) FcPatternAddBool = nullptr;
  decltype(&::FcPatternAddCharSet) FcPatternAddCharSet = nullptr;
  decltype(&::FcPatternAddInteger) FcPatternAddInteger = nullptr;
  decltype(&::FcPatternAddString) FcPatternAddString = nullptr;
  decltype(&::FcPatternCreate) FcPatternCreate = nullptr;
  decltype(&::FcPatternDestroy) FcPatternDestroy = nullptr;
  decltype(&::FcPatternGetBool) FcPatternGetBool = nullptr;
  decltype(&::FcPatternGetCharSet) FcPatternGetCharSet = nullptr;
  decltype(&::FcPatternGetInteger) FcPatternGetInteger = nullptr;
  decltype(&::FcPatternGetString) FcPatternGetString = nullptr;
  decltype(&::FcStrCmpIgnoreCase) FcStrCmpIgnoreCase = nullptr;
  decltype(&::FcStrListDone) FcStrListDone = nullptr;
  decltype(&::FcStrListNext) FcStrListNext = nullptr;

  // The library, loaded on the first call; nullptr, with the reason in `error`, when it cannot
  // be (not installed, or without a function the game needs).
  [[nodiscard]] static const Fontconfig* Get(std::string& error);
};

}  // namespace homeward
