/*
 * Runs the game without a screen, either by playing a script of JSON lines or by soaking it over
 * many matches. The arguments are read first and fill one set of options for both modes; a soak
 * then runs, prints its summary and ends before the script path is looked at. A script run checks
 * the texts, parses the script, opens a session, stores the online settings in it and only then
 * plays the lines. The game's screens and the script's online actions share one room client, whose
 * connector wakes a waiting script through a flag under a mutex. The trace goes to standard output
 * and problems to standard error.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>

#include "localization/localization_manager.h"
#include "net/room_client.h"
#include "net/steady_seconds.h"
#include "persistence/online_keys.h"
#include "persistence/settings_keys.h"
#include "platform/headless/headless_session.h"
#include "platform/headless/script_runner.h"
#include "platform/layout_loader.h"
#include "platform/standard_streams.h"
#include "platform/store/preference_file.h"
#include "screens/game_behaviours.h"
#include "tools/online_script.h"
#include "tools/soak.h"
#ifdef HOMEWARD_NATS
#include "net/keys/sodium_device_keys.h"
#include "net/nats/nats_connector.h"
#endif

namespace {

constexpr std::string_view kUsage =
    "usage: homeward-headless [--assets DIR] [--prefs FILE] [--seed N] [--frame-time S]\n"
    "                         [--server URL] [--online-config FILE] SCRIPT\n"
    "       homeward-headless [--assets DIR] [--seed N] [--frame-time S] [--levels L,L,L,L]\n"
    "                         [--person-delay S] [--resume-every N] [--setting KEY=VALUE]...\n"
    "                         --soak MATCHES\n"
    "       SCRIPT is a file of JSON lines, or - for standard input\n"
    "       --server keeps URL (nats://...) as the online server in the store's settings, and\n"
    "                --online-config the server and the lobby's creds of FILE (online.json);\n"
    "                without them the store's settings hold (see tests/scenario/README.md)\n"
    "       --levels plays a fixed roster: each seat a computer at its level (0, 1 or 2),\n"
    "                p for a person's seat played by the bot, - for no seat\n"
    "       --person-delay has the bot take S seconds over each tap (default 0)\n"
    "       --resume-every closes and resumes each match every N hand-overs (default 10, 0 never)\n"
    "       --setting stores a setting the settings screen steps through before every match\n"
    "                 (computerLevel, autoMove, fastComputer, oneTokenOut, twoTokens)\n";

// The limit itself is allowed: 1 passes and 1.5 is refused. The text of the refusal in main spells
// the number out, so the two must change together.
constexpr double kLongestFrameTime = 1.0;

// Returns the exit code instead of exiting, so that main can return it and still destroy the room
// and its connector on the way out. Code 2 stands for a mistake in the arguments or the script,
// code 1 for a run that failed.
int Usage(std::string_view problem) {
  std::cerr << "homeward-headless: " << problem << '\n' << kUsage;
  return 2;
}

// "2,0,0,0", "2,1,-,-" or "p,0,0,0": four seats, each a computer level, empty or a person's.
std::optional<std::array<int, 4>> ParseLevels(std::string_view text) {
  // Each pass takes the item before the next comma and cuts it off the text, so the seats fill in
  // the order they are written.
  std::array<int, 4> levels{};
  for (int seat = 0; seat < 4; ++seat) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    if (item == "-") {
      levels[seat] = homeward::kSoakEmptySeat;
    } else if (item == "p") {
      levels[seat] = homeward::kSoakPersonSeat;
    } else if (item.size() == 1 && item[0] >= '0' && item[0] <= '2') {
      levels[seat] = item[0] - '0';
    } else {
      return std::nullopt;
    }
    // The last seat, and no other, must be without a comma after it. With "2,1" the second item
    // finds no comma at seat 1, so the text is refused as too short; with "0,0,0,0,0" seat 3 still
    // finds one, so it is refused as too long.
    if ((comma == std::string_view::npos) != (seat == 3)) return std::nullopt;
    text = comma == std::string_view::npos ? "" : text.substr(comma + 1);
  }
  // At most two empty seats leave at least two that play: "2,1,-,-" passes, "2,-,-,-" does not.
  if (std::count(levels.begin(), levels.end(), homeward::kSoakEmptySeat) > 2) return std::nullopt;
  return levels;
}

// "twoTokens=1": a key of a setting the settings screen steps through, and one of its values.
std::optional<std::pair<std::string, int>> ParseSetting(std::string_view text) {
  // The split is at the first equals sign, so a second one lands in the value and fails the number
  // check below.
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view key = text.substr(0, equals);
  const std::string_view given = text.substr(equals + 1);
  int value = 0;
  auto [end, error] = std::from_chars(given.data(), given.data() + given.size(), value);
  // from_chars stops at the first character that is no digit, so the end has to be compared too:
  // "1x" parses as 1 but stops short and is refused. An empty value is an error in itself.
  if (error != std::errc() || end != given.data() + given.size()) return std::nullopt;
  // Values count from 0, so a setting with two choices takes 0 and 1, and 2 is already out of
  // range.
  if (value < 0 || value >= homeward::ChoiceCount(key)) return std::nullopt;
  return std::pair<std::string, int>(std::string(key), value);
}

// A whole number of at least 0 that fills the argument.
std::optional<long long> ParseCount(std::string_view text) {
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reads a minus sign, so "-3" parses well and needs the last test to be refused.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// Where the room's connections wake a driver that waits on them: the until loop sleeps here
// instead of spinning.
class NetworkWake {
 public:
  // The flag is set under the mutex, so a wake that comes between the waiter's check and its sleep
  // is not lost.
  void Wake() {
    {
      std::lock_guard lock(mutex_);
      woken_ = true;
    }
    changed_.notify_all();
  }
  // Returns at the first wake or after the given seconds, whichever comes first, without telling
  // which; the caller has to look again at what it waits for. A wake that came before the call
  // ends it at once.
  void Wait(double seconds) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return woken_; });
    // Cleared with the lock still held. Several wakes since the last wait count as one.
    woken_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool woken_ = false;
};

// No room can be reached from where no transport is built (the browser's test build).
class NoConnector final : public homeward::net::Connector {
 public:
  std::unique_ptr<homeward::net::Transport> Connect(
      const homeward::net::ConnectionTarget&) override {
    return nullptr;
  }
};
// Makes no key and opens no reply, so a room client built on it gets an empty answer to each
// request for a key.
class NoKeys final : public homeward::net::DeviceKeys {
 public:
  std::optional<homeward::net::DeviceKey> MakeDeviceKey() override { return std::nullopt; }
  std::optional<std::string> PublicKeyOf(std::string_view) override { return std::nullopt; }
  std::string BeginSealedReply() override { return {}; }
  std::optional<std::string> OpenSealedReply(std::string_view, std::string_view) override {
    return std::nullopt;
  }
};

}  // namespace

int main(int argc, char** argv) {
  homeward::OpenClosedStandardStreams();
  homeward::HeadlessOptions options;
  options.assets = HOMEWARD_DEFAULT_ASSETS;
  options.traceOut = &std::cout;
  // Declared before the connector, whose callback holds a reference to it, so that it is destroyed
  // after the connector.
  NetworkWake wake;
#ifdef HOMEWARD_NATS
  homeward::net::SodiumDeviceKeys keys;
  homeward::net::NatsConnector connector(
      "homeward-headless", [&wake] { wake.Wake(); },
      [](const std::string& error) {
        std::cerr << "homeward-headless: online: " << error << '\n';
      });
#else
  NoKeys keys;
  NoConnector connector;
#endif
  homeward::net::RoomClient room(connector, keys, homeward::net::SteadySeconds);
  room.SetLog(
      [](std::string_view line) { std::cerr << "homeward-headless: online: " << line << '\n'; });
  homeward::OnlineServices online;
  online.room = &room;
  options.registerBehaviours = homeward::GameBehavioursOnline(std::move(online));
  // Works on the same room the screens were given above, so a script's online lines and the game
  // see one state. Its waits sleep on the wake the connector raises.
  homeward::OnlineScriptActions onlineActions(room,
                                              [&wake](double seconds) { wake.Wait(seconds); });
  std::optional<std::string> server;
  std::optional<std::string> onlineConfig;
  std::string scriptPath;
  // Stays 0 without --soak, as the option refuses 0 and less; a value above 0 is therefore what
  // selects the soak run.
  long long soakMatches = 0;
  std::optional<std::array<int, 4>> levels;
  // The options that only a soak run takes, kept to be refused without --soak.
  bool soakOnly = false;
  homeward::SoakOptions soak;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      // The index is captured by reference, so taking the value also moves the loop past it.
      return std::string_view(argv[++i]);
    };
    if (arg == "--levels") {
      std::optional<std::string_view> given = value();
      if (!given) return Usage("--levels needs four levels");
      levels = ParseLevels(*given);
      if (!levels) return Usage("bad --levels: four of 0, 1, 2, p or -, at least two seats");
    } else if (arg == "--person-delay") {
      std::optional<std::string_view> given = value();
      // Starts out of range, and goes back there when the text is not fully a number, so one range
      // check refuses a missing, malformed or too large value.
      double seconds = -1.0;
      if (given) {
        auto [end, error] = std::from_chars(given->data(), given->data() + given->size(), seconds);
        if (error != std::errc() || end != given->data() + given->size()) seconds = -1.0;
      }
      // A person who takes a minute over a tap would stall the soak's watch.
      if (!given || !(seconds >= 0.0 && seconds <= 30.0)) {
        // The range test is written as a negated "inside" because from_chars also reads "nan",
        // which fails each comparison and so ends up here.
        return Usage("--person-delay takes seconds from 0 to 30");
      }
      soak.personDelay = seconds;
      soakOnly = true;
    } else if (arg == "--resume-every") {
      std::optional<std::string_view> given = value();
      std::optional<long long> count = given ? ParseCount(*given) : std::nullopt;
      if (!count) return Usage("--resume-every takes a number of hand-overs, 0 for never");
      soak.resumeEvery = *count;
      soakOnly = true;
    } else if (arg == "--setting") {
      std::optional<std::string_view> given = value();
      std::optional<std::pair<std::string, int>> setting =
          given ? ParseSetting(*given) : std::nullopt;
      if (!setting) {
        return Usage(
            "--setting takes KEY=VALUE, a setting of the settings screen and a value it "
            "takes");
      }
      // The option may be repeated; the settings are kept in the order given.
      soak.settings.push_back(*setting);
      soakOnly = true;
    } else if (arg == "--soak") {
      std::optional<std::string_view> given = value();
      if (!given) return Usage("--soak needs a number of matches");
      auto [end, error] =
          std::from_chars(given->data(), given->data() + given->size(), soakMatches);
      if (error != std::errc() || end != given->data() + given->size() || soakMatches <= 0) {
        return Usage("bad --soak");
      }
    } else if (arg == "--server" || arg == "--online-config") {
      std::optional<std::string_view> given = value();
      if (!given) return Usage(std::string(arg) + " needs a value");
      (arg == "--server" ? server : onlineConfig) = std::string(*given);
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
      // The first argument that is no option names the script, and "-" arrives here as well; a
      // second one is refused.
      scriptPath = std::string(arg);
    } else {
      return Usage("unexpected argument '" + std::string(arg) + "'");
    }
  }
  if (soakMatches > 0) {
    if (!scriptPath.empty()) return Usage("--soak takes no script");
    soak.assets = options.assets;
    soak.matches = soakMatches;
    soak.seed = options.seed;
    soak.frameTime = options.frameTime;
    soak.levels = levels;
    try {
      // The summary is printed before it is judged, so a failed soak still leaves its figures on
      // standard output.
      nlohmann::json summary = homeward::RunSoak(soak);
      std::cout << summary.dump() << '\n';
      // A soak passes only when each match was won and both error counts are 0: 99 wins in 100
      // matches exit with 1.
      bool sound = summary["won"] == summary["matches"] && summary["invariantViolations"] == 0 &&
                   summary["counterMismatches"] == 0;
      return sound ? 0 : 1;
    } catch (const homeward::LayoutError& error) {
      std::cerr << "homeward-headless: " << error.what() << '\n';
      return 1;
    }
  }
  std::optional<homeward::OnlineSettings> onlineSettings;
  if (onlineConfig) {
    std::ifstream config(*onlineConfig);
    std::stringstream text;
    text << config.rdbuf();
    std::string problem = "it cannot be read";
    // A file that did not open is not parsed, and the problem keeps its first wording. Otherwise
    // the parser is handed the problem to fill with its own reason.
    if (config) onlineSettings = homeward::ReadOnlineConfig(text.str(), problem);
    if (!onlineSettings) return Usage(*onlineConfig + ": " + problem);
  }
  // Reached only without --soak, since a soak run has returned by now. The levels need no flag of
  // their own, as the optional already tells whether they were given.
  if (levels) return Usage("--levels goes with --soak");
  if (soakOnly) return Usage("--person-delay, --resume-every and --setting go with --soak");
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
    // The script is read before the session is made, so a script that cannot be parsed ends the
    // run before the store is opened or changed.
    std::vector<homeward::ScriptLine> script = homeward::ParseScript(in, &onlineActions);
    homeward::HeadlessSession session(options);
    if (onlineSettings) homeward::StoreOnlineSettings(session.Prefs(), *onlineSettings);
    // Written after the configuration file's settings, so that a server named on the command line
    // has the last word. Both come before the first script line runs.
    if (server) session.Prefs().SetString(homeward::kOnlineServerKey, *server);
    homeward::RunScript(session, script, &onlineActions);
    // A script that ran to its end still fails if the store could not keep all that was written to
    // it.
    if (!homeward::SavedEverything(session.Prefs())) return 1;
  } catch (const homeward::ScriptError& error) {
    // Sends out the trace written so far, so that it stands before the error when both streams go
    // to one place.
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
