#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/input_router.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/preference_location.h"
#include "platform/sdl/raster_store.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/sdl_library.h"
#include "platform/sdl/sdl_system_language.h"
#include "platform/sdl/sprite_sources.h"
#include "platform/trace.h"

namespace homeward {

struct GameOptions {
  std::filesystem::path assets;
  std::function<void(BehaviourRegistry&)> registerBehaviours;
  // Checked first on the thread that starts the engine beside the display's start: a problem it
  // names stops the start, as a StartupError.
  std::function<std::optional<std::string>()> checkFirst;
  // Developer options: stop after this many frames of the display's rate, drawn or not (0: when
  // the game quits); write the last frame to this PNG file, and where it copied each texture
  // (x y width height in drawable pixels, a line each) to this text file; write a line with the
  // monotonic clock in nanoseconds to standard output right after each present.
  long long frames = 0;
  std::optional<std::filesystem::path> screenshot;
  std::optional<std::filesystem::path> drawList;
  bool frameLog = false;
  // Hosted by a browser page (see EngineSetup::inPage).
  bool inPage = false;
  // The content was checked when it was packed, as a page's is: the start trusts it instead of
  // checking every screen again, and takes the sprites' sizes from the list the check wrote.
  bool contentChecked = false;
};

// The real game: the engine with SDL's window, sound, input and user data around it. Every
// check that can fail on bad content or a missing service runs in the constructor, before the
// window opens. Owns everything it builds; members are declared in the order they are needed,
// so they are taken down in reverse.
class SdlGame {
 public:
  // Throws StartupError for a missing font, broken content of any screen or no display,
  // AlreadyRunning when another copy of the game uses the same user data, and LayoutError when
  // the screen table cannot be read.
  explicit SdlGame(GameOptions options);
  SdlGame(const SdlGame&) = delete;
  SdlGame& operator=(const SdlGame&) = delete;
  ~SdlGame();

  // One frame: input, the engine's frame, and drawing and presenting when the picture changed
  // (or the window needs it). False once the game is over. A host that drives the loop itself
  // (a browser) calls this once per frame.
  bool Step();
  // The desktop loop: frames at the display's rate while something moves, at a lower rate
  // while only endless loops move, and none while nothing can change: then it sleeps until the
  // next input or deadline. Returns the exit status, which is 1 when changes could not be saved
  // by then. Throws LayoutError when a later screen cannot be built.
  int Run();
  // What the desktop loop does between two frames: waits out the display's frame while
  // something moves, else sleeps until input or the next frame that can change something.
  void WaitForNextFrame();
  // Seconds from now until the next frame that can change something while nothing moves
  // (`motion` is Still or Looping): the next pulse frame, the game's next deadline or the
  // caret's blink; nothing when only input can. The desktop loop sleeps that long, and so does
  // a page between its frames.
  [[nodiscard]] std::optional<double> SecondsToNextChange(Motion motion) const;
  // A host that drives the loop itself stopped its frames since the last one because nothing
  // could change: the time until the next frame counts as waited, as the desktop loop's own sleep
  // does. `counted` false: the frames stopped for a reason of the host's (a hidden page), and
  // that time does not reach the game clock.
  void FramesPaused(bool counted) { slept_ = counted; }

  // For the tests and benchmarks that drive the real game.
  [[nodiscard]] Engine& engine() { return *started_.engine; }
  // Whether the store is open, rather than answering from the copy of the last run's entries.
  [[nodiscard]] bool StoreOpened() const { return started_.prefs.deferred == nullptr; }
  // Whether a clip or the music plays.
  [[nodiscard]] bool Sounding() const { return !audio_.Silent(); }

 private:
  void Handle(const SDL_Event& event);
  // Opens the store that answered the first frame from the copy of its entries.
  void OpenDeferredStore();
  void Draw();
  // Shows the frame drawn: whole, or the rectangles that changed; nothing when none did.
  void Present();
  // The developer options' files of the last frame drawn.
  void WriteLastFrame();
  // Sleeps until input arrives or the next frame that can change something is due.
  void WaitForChange(Motion motion);
  [[nodiscard]] double SecondsSinceFrameStart() const;

  // What is read from files before the window opens, and needs nothing else of the start: the
  // fonts come open.
  struct StartFiles {
    SpriteSources sprites;
    std::unique_ptr<Fonts> fonts;
    SurfacePtr icon;
  };
  // The store and the engine on it, with the content checked and the first screen built; the
  // engine goes first.
  struct StartedEngine {
    GamePreferences prefs;
    std::unique_ptr<Engine> engine;
  };

  GameOptions options_;
  // fontconfig reads its configuration and caches for tens of milliseconds, every sprite is
  // read and parsed to be checked, the fonts are opened and checked and the window's icon is
  // rasterised: all of it runs beside the
  // rest of the start, which spends most of its time waiting for the display, on one thread, and
  // is waited for just before the window opens.
  std::future<StartFiles> startFiles_;
  Resources resources_;
  SdlLibrary sdl_;
  MixerAudio audio_;
  SdlSystemLanguage language_;
  NullTrace trace_;
  // The store is opened, the content checked and the first screen built on a thread of their
  // own while this one waits for the display to answer, and waited for once it has.
  std::future<StartedEngine> startEngine_;
  VideoSubsystem video_;
  StartedEngine started_;
  StartFiles files_;
  std::unique_ptr<Fonts> fonts_;
  GameWindow window_;
  InputRouter input_;
  RasterStore rasterStore_;
  SceneRenderer renderer_;
  FramePacer pacer_;
  SceneWalk walk_;
  std::vector<DrawItem> items_;
  double framePeriod_;
  Uint64 lastFrame_ = 0;
  long long framesDone_ = 0;
  // The event that ended a sleep, for the next frame to handle.
  std::optional<SDL_Event> wakingEvent_;
  bool slept_ = false;
  // Whether a frame has been shown since the start.
  bool shownOnce_ = false;
  // Whether the first frame has been stepped.
  bool stepped_ = false;
  bool windowChanged_ = true;
  EditingField drawnEditing_;
  PointerLook drawnPointer_;
  int status_ = 0;
};

}  // namespace homeward
