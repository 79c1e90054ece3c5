#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "localization/localization_manager.h"
#include "platform/headless/headless_session.h"
#include "platform/headless/script_runner.h"
#include "platform/layout_loader.h"
#include "platform/standard_streams.h"
#include "platform/store/preference_file.h"
#include "screens/game_behaviours.h"
#include "tools/soak.h"

namespace {

constexpr std::string_view kUsage =
    "usage: homeward-headless [--assets DIR] [--prefs FILE] [--seed N] [--frame-time S] SCRIPT\n"
    "       homeward-headless [--assets DIR] [--seed N] [--frame-time S] [--levels L,L,L,L]\n"
    "                         --soak MATCHES\n"
    "       SCRIPT is a file of JSON lines, or - for standard input\n"
    "       --levels plays computer seats only, each at its level (0, 1 or 2; - for no seat)\n";

constexpr double kLongestFrameTime = 1.0;

int Usage(std::string_view problem) {
  std::cerr << "homeward-headless: " << problem << '\n' << kUsage;
  return 2;
}

// "2,0,0,0" or "2,1,-,-": four seats, each a computer level or empty.
std::optional<std::array<int, 4>> ParseLevels(std::string_view text) {
  std::array<int, 4> levels{};
  for (int seat = 0; seat < 4; ++seat) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    if (item == "-") {
      levels[seat] = -1;
    } else if (item.size() == 1 && item[0] >= '0' && item[0] <= '2') {
      levels[seat] = item[0] - '0';
    } else {
      return std::nullopt;
    }
    if ((comma == std::string_view::npos) != (seat == 3)) return std::nullopt;
    text = comma == std::string_view::npos ? "" : text.substr(comma + 1);
  }
  if (std::count(levels.begin(), levels.end(), -1) > 2) return std::nullopt;
  return levels;
}

}  // namespace

int main(int argc, char** argv) {
  homeward::OpenClosedStandardStreams();
  homeward::HeadlessOptions options;
  options.assets = HOMEWARD_DEFAULT_ASSETS;
  options.traceOut = &std::cout;
  options.registerBehaviours = homeward::RegisterGameBehaviours;
  std::string scriptPath;
  long long soakMatches = 0;
  std::optional<std::array<int, 4>> levels;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    if (arg == "--levels") {
      std::optional<std::string_view> given = value();
      if (!given) return Usage("--levels needs four levels");
      levels = ParseLevels(*given);
      if (!levels) return Usage("bad --levels: four of 0, 1, 2 or -, at least two seats");
    } else if (arg == "--soak") {
      std::optional<std::string_view> given = value();
      if (!given) return Usage("--soak needs a number of matches");
      auto [end, error] =
          std::from_chars(given->data(), given->data() + given->size(), soakMatches);
      if (error != std::errc() || end != given->data() + given->size() || soakMatches <= 0) {
        return Usage("bad --soak");
      }
    } else if (arg == "--assets" || arg == "--prefs" || arg == "--seed" || arg == "--frame-time") {
      std::optional<std::string_view> given = value();
      if (!given) return Usage(std::string(arg) + " needs a value");
      if (arg == "--assets") {
        options.assets = std::string(*given);
      } else if (arg == "--prefs") {
        options.prefsFile = std::string(*given);
      } else if (arg == "--seed") {
        auto [end, error] =
            std::from_chars(given->data(), given->data() + given->size(), options.seed);
        if (error != std::errc() || end != given->data() + given->size())
          return Usage("bad --seed");
      } else {
        double seconds = 0.0;
        auto [end, error] = std::from_chars(given->data(), given->data() + given->size(), seconds);
        // Longer frames would take thousands of fixed steps each.
        const bool sane = seconds > 0.0 && seconds <= kLongestFrameTime;
        if (error != std::errc() || end != given->data() + given->size() || !sane) {
          return Usage("--frame-time takes seconds above 0 and at most 1");
        }
        options.frameTime = seconds;
      }
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (scriptPath.empty()) {
      scriptPath = std::string(arg);
    } else {
      return Usage("unexpected argument '" + std::string(arg) + "'");
    }
  }
  if (soakMatches > 0) {
    if (!scriptPath.empty()) return Usage("--soak takes no script");
    homeward::SoakOptions soak;
    soak.assets = options.assets;
    soak.matches = soakMatches;
    soak.seed = options.seed;
    soak.frameTime = options.frameTime;
    soak.levels = levels;
    try {
      nlohmann::json summary = homeward::RunSoak(soak);
      std::cout << summary.dump() << '\n';
      bool sound = summary["won"] == summary["matches"] && summary["invariantViolations"] == 0 &&
                   summary["counterMismatches"] == 0;
      return sound ? 0 : 1;
    } catch (const homeward::LayoutError& error) {
      std::cerr << "homeward-headless: " << error.what() << '\n';
      return 1;
    }
  }
  if (levels) return Usage("--levels goes with --soak");
  if (scriptPath.empty()) return Usage("no script given");

  std::ifstream file;
  if (scriptPath != "-") {
    file.open(scriptPath);
    if (!file) return Usage("cannot read " + scriptPath);
  }
  std::istream& in = scriptPath == "-" ? std::cin : file;
  // The game cannot show a single label without its texts: refuse to start rather than run
  // with an empty table.
  if (std::optional<std::string> problem =
          homeward::LocalizationManager::CheckTextResource(homeward::Resources(options.assets))) {
    std::cerr << "homeward-headless: " << *problem << '\n';
    return 1;
  }
  try {
    std::vector<homeward::ScriptLine> script = homeward::ParseScript(in);
    homeward::HeadlessSession session(options);
    homeward::RunScript(session, script);
    if (!homeward::SavedEverything(session.Prefs())) return 1;
  } catch (const homeward::ScriptError& error) {
    std::cout.flush();
    std::cerr << "homeward-headless: " << scriptPath << ": " << error.what() << '\n';
    return 2;
  } catch (const homeward::LayoutError& error) {
    std::cout.flush();
    std::cerr << "homeward-headless: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
