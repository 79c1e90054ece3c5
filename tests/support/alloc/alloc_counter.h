#pragma once

#include <cstdint>

namespace homeward::heap {

// Heap allocations made by this process so far (operator new and its variants).
[[nodiscard]] std::uint64_t Allocations();

}  // namespace homeward::heap
