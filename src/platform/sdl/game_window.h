#pragma once

#include <SDL.h>

#include <filesystem>
#include <span>
#include <string>

#include "platform/sdl/canvas_view.h"
#include "platform/sdl/sdl_handles.h"

namespace homeward {

// The smallest window, in points: half the reference canvas each way, so that the canvas is
// never drawn at less than half its size and the smallest label (15 units, a stack counter's
// digit) keeps 7 to 8 pixels, the others 10 and more; 640 points high still fit the usable
// height of a 768-pixel laptop display.
inline constexpr SDL_Point kMinimumSize{360, 640};

// The window's icon: enough pixels for a task bar or a window switcher.
inline constexpr int kWindowIconPixels = 128;

// The game's icon at `pixels` square; nothing when it cannot be rasterised.
[[nodiscard]] SurfacePtr RasteriseWindowIcon(int pixels);

// The game's one window and its renderer: portrait, resizable down to a readable size, with the
// game's icon, drawn at the full pixel size of high-density displays, with the reference canvas
// letterboxed into it. In a browser page the window is the page's canvas, which follows the
// page at whatever size and shape the browser gives it, and has no icon of its own. Owns both;
// the textures made from the renderer must be gone before it is.
class GameWindow {
 public:
  // Needs SDL's video subsystem; throws StartupError when no window can be opened. Shows
  // `icon` (RasteriseWindowIcon's picture, made beforehand where the caller has the time) in the
  // task bar; without one the window simply has none. `inPage`: the window is a browser page's
  // canvas.
  explicit GameWindow(SurfacePtr icon = RasteriseWindowIcon(kWindowIconPixels),
                      bool inPage = false);

  [[nodiscard]] SDL_Window& Window() const { return *window_; }
  [[nodiscard]] SDL_Renderer& Renderer() const { return *renderer_; }
  // The display's frames per second, 60 when the display does not say.
  [[nodiscard]] int RefreshRate() const;
  // Shows what has been drawn: the whole output, or only the rectangles given (drawable pixels),
  // which is all that SDL's software renderer puts into the window's surface when it drew only
  // those. False when they could not be shown: the next frame must then be drawn and shown whole.
  [[nodiscard]] bool Present(bool whole, std::span<const SDL_Rect> rects);
  // Writes what has been drawn since the last present as a PNG file; false with the reason in
  // `error` when it cannot.
  [[nodiscard]] bool SaveDrawnFrame(const std::filesystem::path& file, std::string& error) const;

  // Between fullscreen on the window's display and the window as it was.
  void ToggleFullscreen();
  [[nodiscard]] bool Fullscreen() const;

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
