#include "platform/sdl/sdl_library.h"

#include <SDL.h>

#include <string>
#include <string_view>

#include "platform/sdl/startup_error.h"

namespace homeward {

SdlLibrary::SdlLibrary() {
  if (SDL_Init(0) != 0) throw StartupError(std::string("SDL cannot start: ") + SDL_GetError());
}

SdlLibrary::~SdlLibrary() {
  SDL_Quit();
}

namespace {

// SDL falls back to drawing into memory when it reaches no display. A game in a window nobody
// can see would only look hung, so those drivers count as no display unless asked for by name.
bool DrawsNowhere(const char* driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (driver == nullptr || (asked != nullptr && *asked != '\0')) return false;
  const std::string_view name(driver);
  return name == "offscreen" || name == "dummy";
}

}  // namespace

VideoSubsystem::VideoSubsystem() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw StartupError(std::string("no display to show the game on (") + SDL_GetError() +
                       "); start it in a desktop session");
  }
  if (DrawsNowhere(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw StartupError(
        "no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY reaches one); "
        "start it in a desktop session");
  }
}

VideoSubsystem::~VideoSubsystem() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace homeward
