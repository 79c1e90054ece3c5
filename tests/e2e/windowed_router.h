#pragma once

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/headless/headless_session.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/input_router.h"
#include "platform/sdl/sdl_library.h"

namespace homeward {

// The SDL side of the router tests: a real window of the offscreen video driver and a router
// feeding the engine of a headless session, with the events a player would make.
class Windowed {
 public:
  // `drawable`, when given, tells the router what a text field may take.
  explicit Windowed(HeadlessSession& session, std::function<bool(char32_t)> drawable = {})
      : session_(session) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    library_ = std::make_unique<SdlLibrary>();
    video_ = std::make_unique<VideoSubsystem>();
    window_ = std::make_unique<GameWindow>();
    router_ = drawable ? std::make_unique<InputRouter>(session.engine(), *window_, drawable)
                       : std::make_unique<InputRouter>(session.engine(), *window_);
  }
  Windowed(const Windowed&) = delete;
  Windowed& operator=(const Windowed&) = delete;
  ~Windowed() {
    router_.reset();
    window_.reset();
    video_.reset();
    library_.reset();
  }

  [[nodiscard]] InputRouter& Router() { return *router_; }
  [[nodiscard]] GameWindow& Window() { return *window_; }

  // Window points of a canvas point, as mouse events give them.
  [[nodiscard]] SDL_Point Points(float x, float y) const {
    const CanvasView view = window_->View();
    const SDL_Rect rect = window_->PixelsToPoints({view.PixelX(x), view.PixelY(y), 0, 0});
    return {rect.x, rect.y};
  }
  void Mouse(Uint32 type, float x, float y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.which = which;
    const SDL_Point at = Points(x, y);
    event.button.x = at.x;
    event.button.y = at.y;
    router_->Handle(event);
  }
  void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(&window_->Window(), &width, &height);
    const SDL_Point at = Points(x, y);
    event.tfinger.x = static_cast<float>(at.x) / static_cast<float>(width);
    event.tfinger.y = static_cast<float>(at.y) / static_cast<float>(height);
    router_->Handle(event);
  }
  void Key(SDL_Scancode code, Uint8 repeat = 0, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = code;
    event.key.keysym.mod = modifiers;
    event.key.repeat = repeat;
    router_->Handle(event);
  }
  void Type(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    router_->Handle(event);
  }
  // One frame: the events given since the last, then the engine.
  void Frame(const std::function<void()>& events) {
    router_->BeginEvents();
    events();
    session_.RunFrames(1);
    router_->AfterFrame();
  }

 private:
  HeadlessSession& session_;
  std::unique_ptr<SdlLibrary> library_;
  std::unique_ptr<VideoSubsystem> video_;
  std::unique_ptr<GameWindow> window_;
  std::unique_ptr<InputRouter> router_;
};

}  // namespace homeward
