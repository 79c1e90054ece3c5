#pragma once

namespace homeward {

// Whether this build can start threads of its own. A browser build without them cannot, and
// asking is worse than useless there: the runtime's std::async waits forever for a thread that
// never starts, and each refused std::thread is an exception.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kCanStartThreads = false;
#else
inline constexpr bool kCanStartThreads = true;
#endif

}  // namespace homeward
