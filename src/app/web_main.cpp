#include <SDL.h>
#include <emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "localization/localization_manager.h"
#include "match/game.h"
#include "net/keys/sodium_device_keys.h"
#include "net/room_client.h"
#include "net/steady_seconds.h"
#include "net/web/browser_connector.h"
#include "net/web/page_online.h"
#include "platform/layout_loader.h"
#include "platform/sdl/sdl_game.h"
#include "platform/sdl/sdl_log.h"
#include "platform/sdl/startup_error.h"
#include "platform/sdl/wake_event.h"
#include "platform/store/preference_file.h"
#include "platform/web/page.h"
#include "platform/web/page_frames.h"
#include "screens/game_behaviours.h"
#include "screens/online_menu.h"
#include "tools/room_autoplay.h"

namespace {

// The page preloads the content here; SDL's base path in a browser is the root.
constexpr const char* kAssets = "/assets";

// For the tests of online rooms, a page whose window has homewardTestHooks set before its scripts
// run (on every load): this device's seats of a room play by themselves, as fast as a person could
// tap, as the headless driver's autoplay does; homewardTestSpeed (2 to 8) runs the game's clock
// that many times as fast, as the driver's frames run ahead of real time while the board shows;
// and when the page sets homewardStateAsked, the next frame puts the screens' state, as the
// driver dumps it, in homewardState. Nothing secret is in it: the device's seed is never dumped.
struct TestHooks {
  bool on = false;
  int speed = 1;
};

TestHooks AskedTestHooks() {
  TestHooks hooks;
  hooks.on = EM_ASM_INT({ return self['homewardTestHooks'] ? 1 : 0; }) != 0;
  if (hooks.on) {
    hooks.speed = EM_ASM_INT({
      var speed = Math.floor(Number(self['homewardTestSpeed']));
      return speed >= 2 && speed <= 8 ? speed : 1;
    });
  }
  return hooks;
}

// The frames a faster clock adds before each of the page's own, at the display's usual rate.
constexpr double kTestFrameSeconds = 1.0 / 60.0;

void HandStateToTest(homeward::Engine& engine) {
  if (EM_ASM_INT({ return self['homewardStateAsked'] ? 1 : 0; }) == 0) return;
  nlohmann::json state{{"screen", engine.CurrentScreen()}};
  for (std::string_view type : {homeward::Game::kTypeName, homeward::OnlineMenu::kTypeName}) {
    if (homeward::Behaviour* behaviour = engine.FindBehaviour(type)) {
      nlohmann::json dump;
      behaviour->Dump(dump);
      state[std::string(behaviour->DumpName())] = std::move(dump);
    }
  }
  EM_ASM(
      {
        self['homewardState'] = JSON.parse(UTF8ToString($0));
        self['homewardStateAsked'] = false;
      },
      state.dump().c_str());
}

// The room client of online rooms and what it speaks through: the page's NATS client, and the
// device's keys over the page's tweetnacl. Made before the game, whose screens hold the client,
// and taken down after it; owned by the page's game.
struct PageOnline {
  PageOnline()
      : connector("homeward", homeward::PushWakeEvent,
                  [](const std::string& error) { homeward::WriteLogLine("online: " + error); }),
        room(connector, keys, homeward::net::SteadySeconds) {
    room.SetLog(
        [](std::string_view line) { homeward::WriteLogLine("online: " + std::string(line)); });
  }

  // What the screens get: the servers the page found, its own address for a room's link, and
  // the share sheet or clipboard, which a browser lends only to a tap.
  homeward::OnlineServices Services() {
    homeward::OnlineServices online;
    online.room = &room;
    if (std::optional<homeward::net::page::OnlineServer> server =
            homeward::net::page::FindOnlineServer()) {
      online.servers = std::move(server->servers);
      online.lobby = std::move(server->lobby);
    }
    // The join link of no code is the page's address with an empty #join=, which the screen cuts.
    online.pageAddress = [] { return homeward::net::page::JoinLink(""); };
    online.shareLink = [](std::string_view link) {
      return homeward::net::page::ShareLink(link, "Homeward") ==
             homeward::net::page::Shared::Copied;
    };
    online.shareOnTap = true;
    return online;
  }

  homeward::net::SodiumDeviceKeys keys;
  homeward::net::BrowserConnector connector;
  homeward::net::RoomClient room;
};

// The game as a browser page hosts it: the page calls Frame once per display frame while
// something moves, and the game's own one-frame step does the rest, so nothing blocks the page
// between frames; when nothing can change, the frames stop until something wakes them, as the
// desktop loop sleeps. Owned by main for the life of the page; gone once the game has quit.
class BrowserGame {
 public:
  explicit BrowserGame(homeward::GameOptions options)
      : game_(WithOnline(std::move(options), online_)) {}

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
  static homeward::GameOptions WithOnline(homeward::GameOptions options, PageOnline& online) {
    options.registerBehaviours = homeward::GameBehavioursOnline(online.Services());
    return options;
  }

  // A friend's link, opened with the page or into it: the online screen with its code.
  void OpenJoinLink() {
    if (std::optional<std::string> code = homeward::net::page::TakeJoinCode()) {
      game_.engine().LoadScreen("online",
                                std::string(homeward::OnlineMenu::kJoinEntryPrefix) + *code);
    }
  }

  void Step() {
    game_.FramesPaused(frames_.FrameBegins());
    bool running = false;
    try {
      if (hooks_.on) {
        for (int extra = 1; extra < hooks_.speed && !game_.engine().QuitRequested(); ++extra) {
          homeward::AutoplayRoomSeats(game_.engine());
          game_.engine().Frame(kTestFrameSeconds);
        }
        homeward::AutoplayRoomSeats(game_.engine());
      }
      running = game_.Step();
      if (hooks_.on) HandStateToTest(game_.engine());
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
      OpenJoinLink();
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

  PageOnline online_;
  homeward::SdlGame game_;
  homeward::PageFrames frames_;
  bool firstFrameShown_ = false;
  // Set on the window before the page's scripts run, so asked once.
  const TestHooks hooks_ = AskedTestHooks();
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

// The page's own events that the game must see soon (a join link opened into it) end the page
// loop's sleep.
extern "C" EMSCRIPTEN_KEEPALIVE void homeward_wake() {
  homeward::PushWakeEvent();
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
