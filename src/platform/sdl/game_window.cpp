#include "platform/sdl/game_window.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/sdl/render_choice.h"
#include "platform/sdl/startup_error.h"
#include "window_icon.h"

namespace homeward {

namespace {

// The window opens at this share of the usable display height, never larger than the canvas.
constexpr float kShareOfDisplay = 0.85F;

// Fits the canvas's shape into the share of the display. With 1920 x 1050 usable, the height is
// 892 and the width follows as 892 * 720 / 1280 = 501.75, rounded to 502. If the display cannot be
// measured, the height is 960.
SDL_Point InitialSize() {
  SDL_Rect usable{0, 0, 0, 0};
  int height = static_cast<int>(kCanvasHeight) * 3 / 4;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
    height = static_cast<int>(static_cast<float>(usable.h) * kShareOfDisplay);
    const int widest = static_cast<int>(static_cast<float>(usable.w) * kShareOfDisplay);
    // The last candidate is the height at which the width reaches `widest`, which decides on
    // narrow displays.
    height =
        std::min({height, static_cast<int>(kCanvasHeight),
                  static_cast<int>(static_cast<float>(widest) * kCanvasHeight / kCanvasWidth)});
  }
  // Applied after the limits above, so on a very small display the least size wins over the share.
  height = std::max(height, kMinimumSize.y);
  return {static_cast<int>(std::lround(static_cast<float>(height) * kCanvasWidth / kCanvasHeight)),
          height};
}

}  // namespace

GameWindow::GameWindow(SurfacePtr icon, bool inPage) {
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
  PreferSoftwareDrawingWithoutGpu();
  const SDL_Point size = InitialSize();
  window_.reset(
      SDL_CreateWindow("Homeward", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
  if (!window_) throw StartupError(std::string("cannot open the game window: ") + SDL_GetError());

  renderer_.reset(
      SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) throw StartupError(std::string("cannot draw into the window: ") + SDL_GetError());
  // A page is as large as the browser makes it: a least size would stretch its canvas past the
  // page (a phone held sideways is less than 640 points high) and squash the picture.
  if (!inPage) {
    // After the renderer: on X11 making it can recreate the window, which loses the least size.
    SDL_SetWindowMinimumSize(window_.get(), kMinimumSize.x, kMinimumSize.y);
  }
  // A desktop that cannot show the icon does not need it, so without one the window is simply
  // left without.
  if (icon) SDL_SetWindowIcon(window_.get(), icon.get());
  // Shown only now, so that it never appears without its icon and its least size.
  SDL_ShowWindow(window_.get());
}

int GameWindow::RefreshRate() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  // A rate outside 30 to 360 is not believed; SDL reports 0 when the rate is unspecified.
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 30 &&
      mode.refresh_rate <= 360) {
    return mode.refresh_rate;
  }
  return 60;
}

bool GameWindow::Present(bool whole, std::span<const SDL_Rect> rects) {
  if (whole) {
    SDL_RenderPresent(renderer_.get());
    return true;
  }
  if (rects.empty()) return true;
  // What SDL_RenderPresent does for the software renderer, but for the changed rectangles only.
  return SDL_RenderFlush(renderer_.get()) == 0 &&
         SDL_UpdateWindowSurfaceRects(window_.get(), rects.data(),
                                      static_cast<int>(rects.size())) == 0;
}

bool GameWindow::SaveDrawnFrame(const std::filesystem::path& file, std::string& error) const {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) {
    error = SDL_GetError();
    return false;
  }
  SurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
  // The pixels are copied straight into the surface, so the format asked for must be the one the
  // surface was made with. The call reads the current render target, whose content is no longer
  // dependable after a present.
  if (!frame || SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGB888,
                                     frame->pixels, frame->pitch) != 0) {
    error = SDL_GetError();
    return false;
  }
  if (IMG_SavePNG(frame.get(), file.c_str()) != 0) {
    error = IMG_GetError();
    return false;
  }
  return true;
}

void GameWindow::ToggleFullscreen() {
  // The desktop's own mode: no mode switch, and the window comes back at its old size.
  SDL_SetWindowFullscreen(window_.get(), Fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool GameWindow::Fullscreen() const {
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains the bit of SDL_WINDOW_FULLSCREEN, so this test covers
  // the mode that ToggleFullscreen sets.
  return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

CanvasView GameWindow::View() const {
  int width = 0;
  int height = 0;
  // If this fails, the sizes can stay 0; FitCanvas raises them to 1, which keeps the scale above
  // zero.
  SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
  return FitCanvas(width, height);
}

SDL_FPoint GameWindow::PixelsPerPoint() const {
  int pointsWide = 0;
  int pointsHigh = 0;
  int pixelsWide = 0;
  int pixelsHigh = 0;
  SDL_GetWindowSize(window_.get(), &pointsWide, &pointsHigh);
  SDL_GetRendererOutputSize(renderer_.get(), &pixelsWide, &pixelsHigh);
  // While a size is unknown the scale is 1, which also keeps PixelsToPoints from dividing by zero.
  if (pointsWide <= 0 || pointsHigh <= 0 || pixelsWide <= 0 || pixelsHigh <= 0) return {1, 1};
  return {static_cast<float>(pixelsWide) / static_cast<float>(pointsWide),
          static_cast<float>(pixelsHigh) / static_cast<float>(pointsHigh)};
}

SDL_FPoint GameWindow::PointsToPixels(float x, float y) const {
  const SDL_FPoint scale = PixelsPerPoint();
  return {x * scale.x, y * scale.y};
}

SDL_Rect GameWindow::PixelsToPoints(const SDL_FRect& pixels) const {
  const SDL_FPoint scale = PixelsPerPoint();
  const float sx = 1.0F / scale.x;
  const float sy = 1.0F / scale.y;
  // The corner is cut to whole points and the size rounded up: at 2 pixels per point, x 15 and
  // width 31 become 7 and 16.
  return {static_cast<int>(pixels.x * sx), static_cast<int>(pixels.y * sy),
          static_cast<int>(std::ceil(pixels.w * sx)), static_cast<int>(std::ceil(pixels.h * sy))};
}

SurfacePtr RasteriseWindowIcon(int pixels) {
  // The stream reads the embedded bytes in place, without a copy.
  SDL_RWops* bytes =
      SDL_RWFromConstMem(kWindowIconSvg.data(), static_cast<int>(kWindowIconSvg.size()));
  if (bytes == nullptr) return nullptr;
  SurfacePtr icon(IMG_LoadSizedSVG_RW(bytes, pixels, pixels));
  // The SVG loader leaves its stream open, so it is closed here whether or not an icon came out.
  SDL_RWclose(bytes);
  return icon;
}

// Event kinds not listed, such as focus changes or moves within a display, do not ask for a new
// drawing.
bool ShowsAfresh(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      return true;
    default:
      return false;
  }
}

}  // namespace homeward
