#include <SDL.h>
#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>

#include "localization/localization_manager.h"
#include "platform/layout_loader.h"
#include "platform/sdl/sdl_game.h"
#include "platform/sdl/sdl_log.h"
#include "platform/sdl/startup_error.h"
#include "platform/store/preference_file.h"
#include "platform/web/page.h"
#include "platform/web/page_frames.h"
#include "screens/game_behaviours.h"

namespace {

// The page preloads the content here; SDL's base path in a browser is the root.
constexpr const char* kAssets = "/assets";

// The game as a browser page hosts it: the page calls Frame once per display frame while
// something moves, and the game's own one-frame step does the rest, so nothing blocks the page
// between frames; when nothing can change, the frames stop until something wakes them, as the
// desktop loop sleeps. Owned by main for the life of the page; gone once the game has quit.
class BrowserGame {
 public:
  explicit BrowserGame(homeward::GameOptions options) : game_(std::move(options)) {}

  static void Frame(void* self) { static_cast<BrowserGame*>(self)->Step(); }

  // Another tab takes the store: the game keeps what closing a window keeps (the names typed on
  // the menu as well) and ends, and the page lets go of the store once it has all landed. Called
  // by the page between frames, which a hidden tab does not draw.
  void HandOver() {
    const homeward::LocalizationManager& texts = homeward::LocalizationManager::i();
    const std::string notice = texts.GetText("Web_open_elsewhere");
    const std::string here = texts.GetText("Web_play_here");
    game_.engine().ApplicationClosing();
    Stop();
    homeward::page::ShowHandedOver(notice, here);
  }

 private:
  void Step() {
    game_.FramesPaused(frames_.FrameBegins());
    bool running = false;
    try {
      running = game_.Step();
    } catch (const homeward::LayoutError& error) {
      Stop();
      homeward::page::ShowFailure(error.what());
      return;
    }
    if (!firstFrameShown_) {
      firstFrameShown_ = true;
      homeward::page::FirstFrameDrawn();
    }
    if (game_.engine().TakeLeavePage()) homeward::page::GoBack();
    if (running) {
      homeward::page::SetSounding(game_.Sounding());
      const homeward::Motion motion = game_.engine().Changes().Outlook();
      frames_.FrameEnds(motion, motion == homeward::Motion::Moving
                                    ? std::nullopt
                                    : game_.SecondsToNextChange(motion));
      return;
    }
    // On a page, quitting cannot close the tab: the game ends and the page says so, in the
    // language the game was showing.
    const homeward::LocalizationManager& texts = homeward::LocalizationManager::i();
    const std::string closed = texts.GetText("Web_closed");
    const std::string again = texts.GetText("Web_play_again");
    Stop();
    homeward::page::ShowClosed(closed, again);
  }

  // Takes the game down, saving once more what has not landed; its store is flushed as it goes.
  void Stop() {
    emscripten_cancel_main_loop();
    if (!homeward::SavedEverything(game_.engine().Prefs())) {
      homeward::WriteLogLine("some changes could not be saved before the game ended");
    }
    delete this;
  }

  homeward::SdlGame game_;
  homeward::PageFrames frames_;
  bool firstFrameShown_ = false;
};

void Fail(const std::string& message) {
  homeward::WriteLogLine(message);
  homeward::page::ShowFailure(message);
}

}  // namespace

// The page hands back the game it was given when the game started.
extern "C" EMSCRIPTEN_KEEPALIVE void homeward_hand_over(void* game) {
  static_cast<BrowserGame*>(game)->HandOver();
}

// The page turns the browser's back gesture and button into the game's back key.
extern "C" EMSCRIPTEN_KEEPALIVE void homeward_back() {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  event.key.keysym.sym = SDLK_AC_BACK;
  SDL_PushEvent(&event);
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}

int main() {
  homeward::GameOptions options;
  options.assets = kAssets;
  options.registerBehaviours = homeward::RegisterGameBehaviours;
  options.inPage = true;
  // The page's content was checked as it was packed (homeward-content-check), and a broken file
  // failed the build: the start does not check it again.
  options.contentChecked = true;
  try {
    // Owned by the page's frame loop from here on, and handed over by the page when another tab
    // takes the store; it deletes itself when the game ends.
    auto* game = new BrowserGame(std::move(options));
    emscripten_set_main_loop_arg(&BrowserGame::Frame, game, 0, 0);
    homeward::page::GameStarted(game);
  } catch (const homeward::StartupError& error) {
    Fail(error.what());
    return 1;
  } catch (const homeward::LayoutError& error) {
    Fail(std::string(kAssets) + ": " + error.what());
    return 1;
  }
  return 0;
}
