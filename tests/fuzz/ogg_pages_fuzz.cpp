#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ogg_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Whatever it finds, it says what; a file it takes as whole starts as an Ogg file does.
  if (auto problem = homeward::OggProblem(bytes);
      problem ? problem->empty() : !bytes.starts_with("OggS")) {
    __builtin_trap();
  }
  return 0;
}
