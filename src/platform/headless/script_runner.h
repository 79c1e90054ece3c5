#pragma once

#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_session.h"

namespace homeward {

// A script line that cannot be run: not JSON, an unknown action, bad arguments, or a selector
// that names no object. The driver stops with exit status 2.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
  [[nodiscard]] int Line() const { return line_; }

 private:
  int line_;
};

struct ScriptLine {
  int number;
  nlohmann::ordered_json action;
};

// Actions that the driver's host adds beside the engine's own (the game's online rooms): which
// names it takes, and running one. Owned by the host for the whole run.
class ScriptActions {
 public:
  ScriptActions() = default;
  ScriptActions(const ScriptActions&) = delete;
  ScriptActions& operator=(const ScriptActions&) = delete;
  virtual ~ScriptActions() = default;
  [[nodiscard]] virtual bool Knows(std::string_view action) const = 0;
  // Throws ScriptError for bad arguments or an action that failed.
  virtual void Run(HeadlessSession& session, const ScriptLine& line) = 0;
};

// Splits a script into its actions (JSON lines; blank lines skipped). Throws ScriptError.
[[nodiscard]] std::vector<ScriptLine> ParseScript(std::istream& in,
                                                  const ScriptActions* extra = nullptr);

// Runs a parsed script on a session. Settings lines before the first screen apply before any
// screen loads; the first screen is that of a leading "screen" line, or screen 0. Throws
// ScriptError, and LayoutError for a broken layout.
void RunScript(HeadlessSession& session, const std::vector<ScriptLine>& script,
               ScriptActions* extra = nullptr);

}  // namespace homeward
