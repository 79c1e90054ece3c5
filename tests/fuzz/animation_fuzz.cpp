/*
 * Feeds arbitrary bytes to the animator controller parser, traps when parsing fails without an
 * error text, and evaluates every track of a controller that parses.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/animation_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto controller = homeward::ParseAnimatorController(bytes, "fuzz.xml", error);
  if (!controller && error.empty()) __builtin_trap();
  if (controller) {
    for (const auto& clip : controller->clips) {
      for (const auto& track : clip->tracks) (void)track.Evaluate(clip->length * 0.5F);
    }
  }
  return 0;
}
