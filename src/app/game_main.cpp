#include <SDL.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localization/localization_manager.h"
#include "platform/layout_loader.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/sdl/sdl_game.h"
#include "platform/sdl/sdl_log.h"
#include "platform/sdl/sdl_system_language.h"
#include "platform/sdl/startup_error.h"
#include "platform/services.h"
#include "platform/standard_streams.h"
#include "platform/store/memory_preference_store.h"
#include "screens/game_behaviours.h"

namespace {

constexpr std::string_view kUsage =
    "usage: homeward\n"
    "developer options:\n"
    "  --frames N         quit after N frames of the display's rate, drawn or not\n"
    "  --screenshot FILE  write the last frame to FILE as PNG\n"
    "  --draw-list FILE   write where the last frame copied each texture to FILE\n"
    "  --frame-log        print the monotonic clock in nanoseconds after each present\n";

// What stops the game goes where a player who started it from a desktop icon sees it, and to
// the log.
int Stop(const std::string& problem) {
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
  if (char* base = SDL_GetBasePath()) {
    const std::filesystem::path folder(base);
    SDL_free(base);
    candidates.push_back(folder / "assets");
    candidates.push_back((folder / ".." / "share" / "homeward" / "assets").lexically_normal());
  }
  candidates.emplace_back(HOMEWARD_DEFAULT_ASSETS);
  return candidates;
}

// What a second start tells the player, in the device's language: the first copy holds the
// stored one.
std::string AlreadyRunningText(const std::filesystem::path& assets) {
  homeward::Resources resources(assets);
  homeward::MemoryPreferenceStore prefs;
  homeward::Random random;
  homeward::SdlSystemLanguage language;
  homeward::Services services{resources, prefs, random, language, [](std::string_view) {}};
  const homeward::ServicesScope scope(services);
  homeward::LocalizationManager& texts = homeward::LocalizationManager::i();
  texts.init(
      homeward::SystemLanguageName(homeward::LocalizationManager::GetApplicationSystemLanguage()));
  return texts.GetText("Already_running");
}

}  // namespace

int main(int argc, char** argv) {
  homeward::OpenClosedStandardStreams();
  homeward::GameOptions options;
  options.registerBehaviours = homeward::RegisterGameBehaviours;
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
  if (std::optional<std::string> problem =
          homeward::LocalizationManager::CheckTextResource(homeward::Resources(options.assets))) {
    return Stop(*problem);
  }

  try {
    homeward::SdlGame game(options);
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
