/*
 * Turns a text of JSON lines into a list of actions and plays that list on a session. The whole
 * text is parsed first, so a line that is not JSON or names an unknown action stops the script
 * before anything has run, while an action's arguments are checked only when its turn comes.
 * Playing has two phases: leading settings lines are applied, then a first screen loads and the
 * remaining lines run in order until the script ends or the game quits. Parsing and both phases
 * take a line's action name from the same function, and lines refused here raise a ScriptError
 * with their line number.
 */
#include "platform/headless/script_runner.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/headless/json_line.h"
#include "platform/store/preference_store.h"
#include "platform/system_language.h"

namespace homeward {

namespace {

// More frames than one line may ask for: far beyond any match, short of a run without end.
constexpr long long kMostFramesPerLine = 10'000'000;
// Far deeper than any action needs (three levels), shallow enough for whatever walks a value.
constexpr int kDeepestNesting = 64;

// The integer `value` holds when it is one from `low` to `high`; nothing for any other value,
// an integer too large for 64 bits included.
std::optional<long long> IntegerIn(const nlohmann::ordered_json& value, long long low,
                                   long long high) {
  // The unsigned case must come first, because the library counts unsigned numbers as integers
  // too. Read as signed, 18446744073709551615 would turn into -1 and pass a range that includes
  // -1.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    // A negative high is refused before the cast, which would turn it into a huge limit. A low of
    // zero or less needs no test, since no unsigned number lies below it.
    if (high < 0 || number > static_cast<std::uint64_t>(high)) return std::nullopt;
    if (low > 0 && number < static_cast<std::uint64_t>(low)) return std::nullopt;
    return static_cast<long long>(number);
  }
  // Numbers with a fraction or exponent stop here, 3.0 included, and so do integers beyond 64
  // bits, which the library reads as floating point.
  if (!value.is_number_integer()) return std::nullopt;
  const auto number = value.get<std::int64_t>();
  if (number < low || number > high) return std::nullopt;
  return number;
}

// Each name here needs its own branch in RunAction: a name without one would pass parsing and then
// do nothing when run.
const char* const kActions[] = {"prefs",  "deletePref", "screen", "queue",         "run",
                                "frames", "tap",        "back",   "key",           "focus",
                                "close",  "type",       "dump",   "systemLanguage"};

// Returns the line's only key once it is known to be a built-in or an extra action. A key written
// twice has already been merged by the reader, so such a line still counts as one action and
// carries the last value.
std::string ActionOf(const ScriptLine& line, const ScriptActions* extra) {
  if (!line.action.is_object() || line.action.size() != 1) {
    throw ScriptError(line.number, "each line must be an object with exactly one action");
  }
  std::string name = line.action.begin().key();
  for (const char* known : kActions) {
    if (name == known) return name;
  }
  if (extra != nullptr && extra->Knows(name)) return name;
  throw ScriptError(line.number, "unknown action '" + name + "'");
}

// These actions can run before a screen is loaded. They are also allowed later in a script, where
// the main loop runs them like any other line.
bool IsSetup(const std::string& action) {
  return action == "prefs" || action == "deletePref" || action == "queue" ||
         action == "systemLanguage";
}

std::string SelectorOf(const ScriptLine& line, const nlohmann::ordered_json& value) {
  if (!value.is_string()) throw ScriptError(line.number, "a selector must be a string");
  return value.get<std::string>();
}

void ApplyPrefs(HeadlessSession& session, const ScriptLine& line,
                const nlohmann::ordered_json& prefs) {
  if (!prefs.is_object()) throw ScriptError(line.number, "prefs takes an object");
  // Every value is checked before the first is written, so that a refused line changes nothing;
  // the writes then go to the store as one group, one commit for the whole line.
  for (const auto& [key, value] : prefs.items()) {
    if (value.is_number_integer()) {
      if (!IntegerIn(value, INT32_MIN, INT32_MAX)) {
        throw ScriptError(line.number, "prefs value of '" + key + "' is out of range");
      }
    } else if (!value.is_string()) {
      throw ScriptError(line.number, "prefs values are integers or strings ('" + key + "')");
    }
  }
  PreferenceStore& store = session.Prefs();
  const PreferenceWriteGroup group(store);
  for (const auto& [key, value] : prefs.items()) {
    if (value.is_string()) {
      store.SetString(key, value.get_ref<const std::string&>());
    } else {
      // The result is used without a test because the first loop has already put every integer
      // through the same range.
      store.SetInt(key, static_cast<int>(*IntegerIn(value, INT32_MIN, INT32_MAX)));
    }
  }
}

// Values are queued as they are checked, so when one is refused, those before it are already in
// the queue.
void ApplyQueue(HeadlessSession& session, const ScriptLine& line,
                const nlohmann::ordered_json& queue) {
  if (!queue.is_object()) throw ScriptError(line.number, "queue takes an object");
  for (const auto& [range, values] : queue.items()) {
    int low = 0;
    int high = 0;
    size_t comma = range.find(',');
    bool parsed = comma != std::string::npos;
    if (parsed) {
      auto first = std::from_chars(range.data(), range.data() + comma, low);
      auto second = std::from_chars(range.data() + comma + 1, range.data() + range.size(), high);
      // Both numbers must use up their whole part of the text. "1,7" gives low 1 and high 7, but
      // "1, 7" fails at the space, "1,7,9" at the second comma, and a number too large for an int
      // through its error code.
      parsed = first.ec == std::errc() && first.ptr == range.data() + comma &&
               second.ec == std::errc() && second.ptr == range.data() + range.size();
    }
    if (!parsed || low >= high) {
      throw ScriptError(line.number,
                        "a queue range is \"low,high\" with low below high, not '" + range + "'");
    }
    if (!values.is_array()) throw ScriptError(line.number, "queued values come as a list");
    // High itself is excluded: for "1,7" the values 1 to 6 pass and 7 is refused. Taking one from
    // high cannot overflow, because high is above some int.
    for (const auto& value : values) {
      // A draw outside its range is one the game can never get, and may index past a table.
      std::optional<long long> drawn = IntegerIn(value, low, high - 1);
      if (!drawn) {
        throw ScriptError(line.number, "queued value " + value.dump() + " is not an integer in [" +
                                           std::to_string(low) + ", " + std::to_string(high) + ")");
      }
      session.engine().Rand().Queue(low, high, static_cast<int>(*drawn));
    }
  }
}

// Both settings are replaced together: a line without a string locale passes none, and one without
// a platform passes English. A platform that is given but not recognised is an error.
void ApplySystemLanguage(HeadlessSession& session, const ScriptLine& line,
                         const nlohmann::ordered_json& value) {
  if (!value.is_object()) throw ScriptError(line.number, "systemLanguage takes an object");
  std::optional<std::string> locale;
  if (value.contains("locale") && value["locale"].is_string()) locale = value["locale"];
  SystemLanguage platform = SystemLanguage::English;
  if (value.contains("platform")) {
    std::optional<SystemLanguage> parsed =
        value["platform"].is_string() ? ParseSystemLanguage(value["platform"].get<std::string>())
                                      : std::nullopt;
    if (!parsed) throw ScriptError(line.number, "unknown platform language");
    platform = *parsed;
  }
  session.Language().Set(locale, platform);
}

void RunAction(HeadlessSession& session, const ScriptLine& line, const std::string& action) {
  const nlohmann::ordered_json& value = line.action.begin().value();
  if (action == "prefs") {
    ApplyPrefs(session, line, value);
  } else if (action == "deletePref") {
    if (!value.is_string()) throw ScriptError(line.number, "deletePref takes a key");
    session.Prefs().DeleteKey(value.get<std::string>());
  } else if (action == "queue") {
    ApplyQueue(session, line, value);
  } else if (action == "systemLanguage") {
    ApplySystemLanguage(session, line, value);
  } else if (action == "screen") {
    if (!value.is_number_integer() && !value.is_string()) {
      throw ScriptError(line.number, "screen takes an index or a name");
    }
    // Both forms end in one test: a name is unknown when its index is negative, and a number must
    // lie from 0 to one below the screen count.
    std::optional<long long> index =
        value.is_string()
            ? std::optional<long long>(session.engine().ScreenIndex(value.get<std::string>()))
            : IntegerIn(value, 0, session.engine().ScreenCount() - 1);
    if (!index || *index < 0) throw ScriptError(line.number, "there is no screen " + value.dump());
    session.LoadScreen(static_cast<int>(*index));
  } else if (action == "run") {
    // The limit in seconds follows the session's frame time: at 1/60 of a second it is about
    // 166,667 seconds. A value that is not a number becomes -1 and fails the same test.
    const double most = static_cast<double>(kMostFramesPerLine) * session.FrameTime();
    const double seconds = value.is_number() ? value.get<double>() : -1.0;
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds > most) {
      throw ScriptError(line.number, "run takes seconds from 0 to " + std::to_string(most) +
                                         " (ten million frames), not " + value.dump());
    }
    session.RunSeconds(seconds);
  } else if (action == "frames") {
    std::optional<long long> frames = IntegerIn(value, 0, kMostFramesPerLine);
    if (!frames) {
      throw ScriptError(line.number, "frames takes a count from 0 to " +
                                         std::to_string(kMostFramesPerLine) + ", not " +
                                         value.dump());
    }
    session.RunFrames(*frames);
  } else if (action == "tap") {
    std::string selector = SelectorOf(line, value);
    // Only a selector that names no object stops the script; a tap on a hidden or untappable
    // object counts as done.
    if (!session.Tap(selector)) throw ScriptError(line.number, "no object '" + selector + "'");
  } else if (action == "back") {
    session.engine().QueueBack();
  } else if (action == "key") {
    // A value that is not a string matches none of the three names and so ends in the same error
    // as a wrong name.
    const std::string name = value.is_string() ? value.get<std::string>() : std::string();
    if (name == "next") {
      session.Key(NavigationKey::Next);
    } else if (name == "previous") {
      session.Key(NavigationKey::Previous);
    } else if (name == "take") {
      session.Key(NavigationKey::Take);
    } else {
      throw ScriptError(line.number, "key takes \"next\", \"previous\" or \"take\"");
    }
  } else if (action == "close") {
    if (value != true) throw ScriptError(line.number, "close takes true");
    session.engine().ApplicationClosing();
  } else if (action == "focus") {
    if (!value.is_boolean()) throw ScriptError(line.number, "focus takes true or false");
    session.engine().QueueFocus(value.get<bool>());
  } else if (action == "type") {
    // The order matters: indexing a constant JSON object needs the key to be present, so each key
    // is looked for before its value is read.
    if (!value.is_object() || !value.contains("field") || !value.contains("text") ||
        !value["text"].is_string()) {
      throw ScriptError(line.number, "type takes {\"field\": SELECTOR, \"text\": TEXT}");
    }
    std::string selector = SelectorOf(line, value["field"]);
    if (!session.Type(selector, value["text"].get<std::string>())) {
      throw ScriptError(line.number, "no text field '" + selector + "'");
    }
  } else if (action == "dump") {
    if (!value.is_string()) throw ScriptError(line.number, "dump takes a name");
    std::optional<nlohmann::json> dump = session.Dump(value.get<std::string>());
    if (!dump)
      throw ScriptError(line.number, "nothing offers the dump '" + value.get<std::string>() + "'");
    session.RecordDump(value.get<std::string>(), std::move(*dump));
  }
}

}  // namespace

std::vector<ScriptLine> ParseScript(std::istream& in, const ScriptActions* extra) {
  std::vector<ScriptLine> script;
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    // Blank lines are counted too, so the number in an error matches the line in the script's
    // text.
    ++number;
    // The JSON reader would stop at the byte and take the line for shorter than it is.
    if (text.find('\0') != std::string::npos) throw ScriptError(number, "a NUL byte in the line");
    // The carriage return is in the list because getline leaves it on lines that end in CR LF;
    // without it a blank line of that kind would be refused as not JSON.
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string problem;
    std::optional<nlohmann::ordered_json> action = ReadJsonLine(text, kDeepestNesting, problem);
    if (!action) throw ScriptError(number, problem);
    ScriptLine line{number, std::move(*action)};
    // Called only for the error it throws; the name is worked out again when the line runs.
    // RunScript therefore needs extra actions that know the same names, or it would refuse lines
    // accepted here.
    ActionOf(line, extra);
    script.push_back(std::move(line));
  }
  return script;
}

void RunScript(HeadlessSession& session, const std::vector<ScriptLine>& script,
               ScriptActions* extra) {
  size_t next = 0;
  while (next < script.size() && IsSetup(ActionOf(script[next], extra))) {
    RunAction(session, script[next], ActionOf(script[next], extra));
    ++next;
  }
  // A leading screen line is left for the loop below to run, so that only one first screen loads.
  // With prefs, queue and tap, the first two run, screen 0 loads, and the loop starts at the tap.
  // A script of settings alone, or an empty one, still loads screen 0.
  if (next >= script.size() || ActionOf(script[next], extra) != "screen") session.LoadScreen(0);
  // The quit test comes before each line, so the lines left after the game quits are skipped
  // without an error.
  for (; next < script.size() && !session.engine().QuitRequested(); ++next) {
    const std::string action = ActionOf(script[next], extra);
    // The extra actions are asked first, so in this loop they take precedence over a built-in
    // action of the same name.
    if (extra != nullptr && extra->Knows(action)) {
      extra->Run(session, script[next]);
    } else {
      RunAction(session, script[next], action);
    }
  }
}

}  // namespace homeward
