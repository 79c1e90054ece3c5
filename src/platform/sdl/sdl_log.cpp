/*
 * Passes single lines to SDL's log or standard error; the SDL calls get a std::string copy,
 * because a string_view need not end in a zero byte.
 */
#include "platform/sdl/sdl_log.h"

#include <SDL.h>

#include <iostream>
#include <string>

namespace homeward {

void WriteLogLine(std::string_view line) {
#ifdef __ANDROID__
  SDL_Log("%s", std::string(line).c_str());
#else
  std::cerr << "homeward: " << line << '\n';
#endif
}

void WriteDebugLogLine(std::string_view line) {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "%s", std::string(line).c_str());
}

}  // namespace homeward
