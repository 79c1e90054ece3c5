/*
 * Parses arbitrary bytes as a layout against the engine of one headless session, where LayoutError
 * is a normal refusal and another exception escapes and ends the run.
 */
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/headless/headless_session.h"
#include "platform/layout_loader.h"
#include "screens/game_behaviours.h"

namespace {

homeward::HeadlessSession& Session() {
  // Built on the first input and kept for the process, so later inputs share its engine and skip
  // the set-up.
  static std::unique_ptr<homeward::HeadlessSession> session = [] {
    homeward::HeadlessOptions options;
    options.assets = HOMEWARD_ASSETS;
    options.registerBehaviours = homeward::RegisterGameBehaviours;
    return std::make_unique<homeward::HeadlessSession>(std::move(options));
  }();
  return *session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    auto roots = homeward::ParseLayout(Session().engine(), bytes, "fuzz.xml");
  } catch (const homeward::LayoutError&) {
  }
  return 0;
}
