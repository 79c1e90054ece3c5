#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>

#include "platform/sdl/canvas_view.h"
#include "platform/sdl/sdl_handles.h"

namespace homeward {

// The game's one window and its renderer: portrait, resizable, drawn at the full pixel size of
// high-density displays, with the reference canvas letterboxed into it. Owns both; the
// textures made from the renderer must be gone before it is.
class GameWindow {
 public:
  // Needs SDL's video subsystem; throws StartupError when no window can be opened.
  GameWindow();

  [[nodiscard]] SDL_Window& Window() const { return *window_; }
  [[nodiscard]] SDL_Renderer& Renderer() const { return *renderer_; }
  // The display's frames per second, 60 when the display does not say.
  [[nodiscard]] int RefreshRate() const;
  // Writes what has been drawn since the last present as a PNG file; false with the reason in
  // `error` when it cannot.
  [[nodiscard]] bool SaveDrawnFrame(const std::filesystem::path& file, std::string& error) const;

  // The canvas in drawable pixels, for the current window size.
  [[nodiscard]] CanvasView View() const;
  // Window coordinates (points, as mouse events give them) to drawable pixels.
  [[nodiscard]] SDL_FPoint PointsToPixels(float x, float y) const;
  // A rectangle in drawable pixels to window points, as text input wants it.
  [[nodiscard]] SDL_Rect PixelsToPoints(const SDL_FRect& pixels) const;

 private:
  // Drawable pixels per window point on each axis (2 on a high-DPI display); 1 while unknown.
  [[nodiscard]] SDL_FPoint PixelsPerPoint() const;

  WindowPtr window_;
  RendererPtr renderer_;
};

// Whether the window event leaves the window to be drawn again: it was uncovered, shown,
// resized or moved to another display.
[[nodiscard]] bool ShowsAfresh(const SDL_WindowEvent& event);

}  // namespace homeward
