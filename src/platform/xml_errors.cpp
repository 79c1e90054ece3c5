#include "platform/xml_errors.h"

#include <algorithm>

namespace homeward {

int LineOfOffset(const std::string& bytes, std::ptrdiff_t offset) {
  if (offset < 0) return 1;
  auto end =
      bytes.begin() + std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(bytes.size()));
  return 1 + static_cast<int>(std::count(bytes.begin(), end, '\n'));
}

}  // namespace homeward
