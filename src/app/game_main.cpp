#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "localization/localization_manager.h"
#include "net/keys/sodium_device_keys.h"
#include "net/nats/nats_connector.h"
#include "net/room_client.h"
#include "net/steady_seconds.h"
#include "persistence/online_keys.h"
#include "platform/layout_loader.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/sdl/sdl_game.h"
#include "platform/sdl/sdl_log.h"
#include "platform/sdl/sdl_system_language.h"
#include "platform/sdl/startup_error.h"
#include "platform/sdl/wake_event.h"
#include "platform/services.h"
#include "platform/standard_streams.h"
#include "platform/store/memory_preference_store.h"
#include "screens/game_behaviours.h"

namespace {

constexpr std::string_view kUsage =
    "usage: homeward [--online-config FILE]\n"
    "  --online-config FILE  keep the online server's address and the lobby's credentials\n"
    "                        from FILE (the online.json of scripts/online.sh) in the settings\n"
    "developer options:\n"
    "  --frames N         quit after N frames of the display's rate, drawn or not\n"
    "  --screenshot FILE  write the last frame to FILE as PNG\n"
    "  --draw-list FILE   write where the last frame copied each texture to FILE\n"
    "  --frame-log        print the monotonic clock in nanoseconds after each present\n";

// What stops the game goes where a player who started it from a desktop icon sees it, and to
// the log.
int Stop(const std::string& problem) {
  // Logged first, because the message box blocks until the player closes it. SDL allows this box
  // even before SDL_Init.
  homeward::WriteLogLine(problem);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Homeward cannot start", problem.c_str(), nullptr);
  return 1;
}

int Usage(std::string_view problem) {
  std::cerr << "homeward: " << problem << '\n' << kUsage;
  return 2;
}

// The content next to the binary (a build or an unpacked copy), then in the install prefix's
// share folder, then where the sources were when it was built.
std::vector<std::filesystem::path> AssetCandidates() {
  std::vector<std::filesystem::path> candidates;
  // Null when SDL cannot tell the folder; then only the built-in path remains. The path object
  // copies the string, so SDL's buffer can be freed at once.
  if (char* base = SDL_GetBasePath()) {
    const std::filesystem::path folder(base);
    SDL_free(base);
    candidates.push_back(folder / "assets");
    // Resolves the ".." in the text alone, without touching the disk: /usr/bin/ gives
    // /usr/share/homeward/assets.
    candidates.push_back((folder / ".." / "share" / "homeward" / "assets").lexically_normal());
  }
  candidates.emplace_back(HOMEWARD_DEFAULT_ASSETS);
  return candidates;
}

// What a second start tells the player, in the device's language: the first copy holds the
// stored one.
std::string AlreadyRunningText(const std::filesystem::path& assets) {
  homeward::Resources resources(assets);
  // Just enough services for a text lookup: preferences kept in memory, so the running copy's
  // store is not opened, and a callback that drops its messages.
  homeward::MemoryPreferenceStore prefs;
  homeward::Random random;
  homeward::SdlSystemLanguage language;
  homeward::Services services{resources, prefs, random, language, [](std::string_view) {}};
  // Has to be in place before the localization manager is used, and last until the text has been
  // fetched.
  const homeward::ServicesScope scope(services);
  homeward::LocalizationManager& texts = homeward::LocalizationManager::i();
  texts.init(
      homeward::SystemLanguageName(homeward::LocalizationManager::GetApplicationSystemLanguage()));
  return texts.GetText("Already_running");
}

// The settings an online configuration file holds; nothing, with the reason told, when it cannot
// be read.
std::optional<homeward::OnlineSettings> ReadOnlineConfigFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  std::string problem = "it cannot be read";
  std::optional<homeward::OnlineSettings> settings;
  if (file) settings = homeward::ReadOnlineConfig(text.str(), problem);
  if (!settings) std::cerr << "homeward: " << path << ": " << problem << '\n';
  return settings;
}

}  // namespace

int main(int argc, char** argv) {
  // glibc gives each thread that allocates a heap of its own, which it keeps once the thread is
  // gone: the start's short-lived threads would leave megabytes held for the whole run. The game
  // allocates little once started, so one heap shared by every thread costs it nothing.
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
#endif
  homeward::OpenClosedStandardStreams();
  homeward::GameOptions options;
  homeward::net::SodiumDeviceKeys keys;
  homeward::net::NatsConnector connector(
      "homeward", homeward::PushWakeEvent,
      [](const std::string& error) { homeward::WriteLogLine("online: " + error); });
  homeward::net::RoomClient room(connector, keys, homeward::net::SteadySeconds);
  room.SetLog(
      [](std::string_view line) { homeward::WriteLogLine("online: " + std::string(line)); });
  homeward::OnlineServices online;
  online.room = &room;
  online.shareLink = [](std::string_view link) {
    return SDL_SetClipboardText(std::string(link).c_str()) == 0;
  };
  options.registerBehaviours = homeward::GameBehavioursOnline(std::move(online));
  std::optional<homeward::OnlineSettings> onlineSettings;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--frame-log") {
      options.frameLog = true;
      continue;
    }
    if (arg == "--online-config") {
      if (i + 1 >= argc) return Usage("--online-config needs a file");
      onlineSettings = ReadOnlineConfigFile(argv[++i]);
      if (!onlineSettings) return 2;
      continue;
    }
    if (arg != "--frames" && arg != "--screenshot" && arg != "--draw-list") {
      return Usage("unexpected argument '" + std::string(arg) + "'");
    }
    if (i + 1 >= argc) return Usage(std::string(arg) + " needs a value");
    const std::string_view value = argv[++i];
    if (arg == "--screenshot" || arg == "--draw-list") {
      (arg == "--screenshot" ? options.screenshot : options.drawList) =
          std::filesystem::path(value);
      continue;
    }
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.frames);
    if (error != std::errc() || end != value.data() + value.size() || options.frames <= 0) {
      return Usage("--frames needs a positive number of frames");
    }
  }

  std::error_code ec;
  for (const std::filesystem::path& candidate : AssetCandidates()) {
    if (std::filesystem::is_directory(candidate, ec)) {
      options.assets = candidate;
      break;
    }
  }
  if (options.assets.empty()) {
    std::string tried;
    for (const std::filesystem::path& candidate : AssetCandidates()) {
      tried += (tried.empty() ? "" : ", ") + candidate.string();
    }
    homeward::WriteLogLine("assets folder missing; looked in " + tried);
    return 1;
  }

  // Without its texts the game cannot label a single button.
  options.checkFirst = [assets = options.assets] {
    return homeward::LocalizationManager::CheckTextResource(homeward::Resources(assets));
  };

  try {
    homeward::SdlGame game(options);
    // Into the store the game holds, before the first frame: no screen has read them yet.
    if (onlineSettings) homeward::StoreOnlineSettings(game.engine().Prefs(), *onlineSettings);
    return game.Run();
  } catch (const homeward::AlreadyRunning& error) {
    homeward::WriteLogLine(error.what());
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Homeward",
                             AlreadyRunningText(options.assets).c_str(), nullptr);
    return 1;
  } catch (const homeward::StartupError& error) {
    return Stop(error.what());
  } catch (const homeward::LayoutError& error) {
    return Stop(options.assets.string() + ": " + error.what());
  }
}
