#include "platform/sdl/render_choice.h"

#include <SDL.h>

#include <string>
#include <system_error>

namespace homeward {

namespace fs = std::filesystem;

bool HasGraphicsDevice(const fs::path& devices) {
  std::error_code error;
  if (fs::exists(devices / "nvidia0", error)) return true;
  for (fs::directory_iterator it(devices / "dri", error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("card") || name.starts_with("renderD")) return true;
  }
  return false;
}

void PreferSoftwareDrawingWithoutGpu() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (HasGraphicsDevice("/dev")) return;
  // At default priority a renderer named in the environment wins, and then SDL's own rules hold.
  if (SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software") == SDL_FALSE) return;
  // Without this SDL would show the software renderer's pixels through an OpenGL texture,
  // bringing back the emulation it avoids.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#endif
}

}  // namespace homeward
