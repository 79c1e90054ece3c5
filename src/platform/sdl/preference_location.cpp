#include "platform/sdl/preference_location.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_log.h"
#include "platform/sdl/store_host.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_file.h"
#include "platform/store/store_copy.h"

namespace homeward {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOrganisation = "Homeward";
constexpr const char* kApplication = "Homeward";

#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
// Desktop Unix: the folder SDL would give, worked out here, because SDL takes $XDG_DATA_HOME
// and $HOME as they stand, and an empty or relative one would put the store at the root of the
// file system or wherever the game happened to be started. A relative $XDG_DATA_HOME is ignored,
// as the XDG base directory rules ask.
std::optional<fs::path> DataHome(std::string& problem) {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && fs::path(data).is_absolute()) return fs::path(data);
  const char* home = std::getenv("HOME");
  if (home == nullptr) {
    problem = "HOME is not set";
  } else if (*home == '\0') {
    problem = "HOME is empty";
  } else if (!fs::path(home).is_absolute()) {
    problem = std::string("HOME is not an absolute path (") + home + ")";
  } else {
    return fs::path(home) / ".local" / "share";
  }
  return std::nullopt;
}

// Made private to the player, as SDL makes its own folders.
bool MakeFolder(const fs::path& folder, std::string& problem) {
  fs::path partial;
  for (const fs::path& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      problem = "cannot make " + partial.string() + ": " + std::strerror(errno);
      return false;
    }
  }
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    problem = folder.string() + " is not a folder";
    return false;
  }
  return true;
}
#endif

}  // namespace

std::optional<fs::path> UserDataFolder(std::string& problem) {
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
  std::optional<fs::path> base = DataHome(problem);
  if (!base) return std::nullopt;
  return *base / kOrganisation / kApplication;
#else
  char* folder = SDL_GetPrefPath(kOrganisation, kApplication);
  if (folder == nullptr) {
    problem = SDL_GetError();
    return std::nullopt;
  }
  fs::path path(folder);
  SDL_free(folder);
  return path;
#endif
}

GamePreferences OpenGamePreferences(const std::function<void(std::string_view)>& log) {
  if (std::optional<std::string> refused = HostRefusesStore()) {
    log("preferences: " + *refused + std::string(kNotKeptAfterClosing));
    return {{}, std::make_unique<MemoryPreferenceStore>(StoreNotice::kRefusedByHost), nullptr};
  }
  std::string problem;
  std::optional<fs::path> folder = UserDataFolder(problem);
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
  if (folder && !MakeFolder(*folder, problem)) folder.reset();
#endif
  if (!folder) {
    log("preferences: no folder for user data (" + problem + ")" +
        std::string(kNotKeptAfterClosing));
    return {{}, std::make_unique<MemoryPreferenceStore>(StoreNotice::kNoDataFolder), nullptr};
  }
  auto lock = std::make_shared<InstanceLock>(InstanceLock::Acquire(*folder, log));
  auto claim = [lock, folder = *folder, log] {
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    // Made private to the player as at the start; a folder that cannot be made is the store's
    // to report, as it fails to make its file there.
    std::string ignored;
    if (!MakeFolder(folder, ignored)) return true;
#endif
    return lock->Renew(folder, log);
  };
  const fs::path file = *folder / "prefs.sqlite3";
  auto open = [file, log, claim] {
    return KeptByHost(OpenPreferenceFile(file, log, claim), file, log);
  };
  std::optional<std::vector<PreferenceStore::Entry>> copy = MatchingStoreCopy(file);
  if (!copy) return {lock, open(), nullptr};
  WriteDebugLogLine("preferences: the start reads the copy of " + file.string() +
                    " and opens the store after its first frame");
  auto deferred = std::make_unique<DeferredPreferenceStore>(std::move(*copy), open, log);
  DeferredPreferenceStore* answering = deferred.get();
  return {lock, std::move(deferred), answering};
}

}  // namespace homeward
