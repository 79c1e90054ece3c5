#pragma once

#include <filesystem>

namespace homeward {

// Where the machine has no graphics device, OpenGL can only be emulated on the processor, and
// SDL's own software renderer draws the game's flat copies with a fraction of the memory, the
// start-up time and the work per frame of an emulated GPU. Where a device is present, or the
// player named a renderer in SDL_RENDER_DRIVER, SDL chooses as it always does.

// Whether `devices` (/dev on a real system) holds a node that a GPU driver draws through: a DRM
// card or render node, or the proprietary NVIDIA device.
[[nodiscard]] bool HasGraphicsDevice(const std::filesystem::path& devices);

// Before the window is made: asks SDL for its software renderer, drawing straight into the
// window, when this machine has no graphics device. Only Linux desktops are asked; elsewhere the
// question has no cheap answer and SDL's choice stands.
void PreferSoftwareDrawingWithoutGpu();

}  // namespace homeward
