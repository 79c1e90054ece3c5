/*
 * Feeds arbitrary bytes to the script parser through a string stream; ScriptError is an accepted
 * outcome, while another exception escapes.
 */
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/headless/script_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    auto script = homeward::ParseScript(in);
  } catch (const homeward::ScriptError&) {
  }
  return 0;
}
