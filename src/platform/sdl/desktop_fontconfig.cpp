/*
 * Opens fontconfig with dlopen and fills a table of pointers to its functions. Bind looks up one
 * name at a time, Load gathers them all, and Get keeps the outcome for the whole process. That
 * outcome is all or nothing: either a table with every pointer set, or no table and a text saying
 * what failed.
 */
#include "platform/sdl/desktop_fontconfig.h"

#include <dlfcn.h>

#include <optional>

namespace homeward {

namespace {

// The library's name as its package installs it, with the version of its interface.
constexpr const char* kLibrary = "libfontconfig.so.1";

struct Loaded {
  std::optional<Fontconfig> library;
  std::string error;
};

// The pointer's type is deduced from the member passed in, and the cast trusts `name` to be that
// same function: a mismatched pair would compile and then call through the wrong signature.
template <class Function>
bool Bind(void* handle, const char* name, Function& function, std::string& error) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (function == nullptr) error = std::string(kLibrary) + " has no " + name;
  return function != nullptr;
}

Loaded Load() {
  Loaded loaded;
  // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps the
  // library's symbols out of later lookups by others.
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror may return null, from which a std::string must not be built.
    const char* why = dlerror();
    loaded.error = std::string("fontconfig cannot be loaded: ") + (why != nullptr ? why : "");
    return loaded;
  }
  Fontconfig f;
  std::string& e = loaded.error;
  // The chain stops at the first name not found, so the error names that one.
  const bool bound = Bind(handle, "FcCharSetAddChar", f.FcCharSetAddChar, e) &&
                     Bind(handle, "FcCharSetCreate", f.FcCharSetCreate, e) &&
                     Bind(handle, "FcCharSetDestroy", f.FcCharSetDestroy, e) &&
                     Bind(handle, "FcCharSetHasChar", f.FcCharSetHasChar, e) &&
                     Bind(handle, "FcConfigDestroy", f.FcConfigDestroy, e) &&
                     Bind(handle, "FcConfigGetFontDirs", f.FcConfigGetFontDirs, e) &&
                     Bind(handle, "FcConfigSubstitute", f.FcConfigSubstitute, e) &&
                     Bind(handle, "FcDefaultSubstitute", f.FcDefaultSubstitute, e) &&
                     Bind(handle, "FcFileScan", f.FcFileScan, e) &&
                     Bind(handle, "FcFontMatch", f.FcFontMatch, e) &&
                     Bind(handle, "FcFontSetCreate", f.FcFontSetCreate, e) &&
                     Bind(handle, "FcFontSetDestroy", f.FcFontSetDestroy, e) &&
                     Bind(handle, "FcFontSort", f.FcFontSort, e) &&
                     Bind(handle, "FcInitLoadConfigAndFonts", f.FcInitLoadConfigAndFonts, e) &&
                     Bind(handle, "FcPatternAddBool", f.FcPatternAddBool, e) &&
                     Bind(handle, "FcPatternAddCharSet", f.FcPatternAddCharSet, e) &&
                     Bind(handle, "FcPatternAddInteger", f.FcPatternAddInteger, e) &&
                     Bind(handle, "FcPatternAddString", f.FcPatternAddString, e) &&
                     Bind(handle, "FcPatternCreate", f.FcPatternCreate, e) &&
                     Bind(handle, "FcPatternDestroy", f.FcPatternDestroy, e) &&
                     Bind(handle, "FcPatternGetBool", f.FcPatternGetBool, e) &&
                     Bind(handle, "FcPatternGetCharSet", f.FcPatternGetCharSet, e) &&
                     Bind(handle, "FcPatternGetInteger", f.FcPatternGetInteger, e) &&
                     Bind(handle, "FcPatternGetString", f.FcPatternGetString, e) &&
                     Bind(handle, "FcStrCmpIgnoreCase", f.FcStrCmpIgnoreCase, e) &&
                     Bind(handle, "FcStrListDone", f.FcStrListDone, e) &&
                     Bind(handle, "FcStrListNext", f.FcStrListNext, e);
  if (bound) {
    loaded.library = f;
  } else {
    // The pointers in `f` die with this handle, so the table is not handed out.
    dlclose(handle);
  }
  return loaded;
}

}  // namespace

const Fontconfig* Fontconfig::Get(std::string& error) {
  // Looked up once, by whichever thread first asks; the answer stands for the run.
  static const Loaded loaded = Load();
  // `error` is written only on failure, and a failed load is not tried again: later calls get the
  // same text.
  if (!loaded.library) error = loaded.error;
  return loaded.library ? &*loaded.library : nullptr;
}

}  // namespace homeward
