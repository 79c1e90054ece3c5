#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/input_router.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/preference_location.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/sdl_library.h"
#include "platform/sdl/sdl_system_language.h"
#include "platform/sdl/sprite_sources.h"
#include "platform/trace.h"

namespace homeward {

struct GameOptions {
  std::filesystem::path assets;
  std::function<void(BehaviourRegistry&)> registerBehaviours;
  // Developer options: stop after this many frames (0: when the game quits), and write the
  // last frame to this PNG file.
  long long frames = 0;
  std::optional<std::filesystem::path> screenshot;
};

// The real game: the engine with SDL's window, sound, input and user data around it. Every
// check that can fail on bad content or a missing service runs in the constructor, before the
// window opens. Owns everything it builds; members are declared in the order they are needed,
// so they are taken down in reverse.
class SdlGame {
 public:
  // Throws StartupError for a missing font, a broken sprite or no display, AlreadyRunning when
  // another copy of the game uses the same user data, and LayoutError when the first screen
  // cannot be built.
  explicit SdlGame(GameOptions options);
  SdlGame(const SdlGame&) = delete;
  SdlGame& operator=(const SdlGame&) = delete;
  ~SdlGame();

  // One frame: input, the engine's frame, drawing and presenting. False once the game is
  // over. A host that drives the loop itself (a browser) calls this once per frame.
  bool Step();
  // The desktop loop: frames at the display's rate until the game is over. Returns the exit
  // status, which is 1 when changes could not be saved by then. Throws LayoutError when a later
  // screen cannot be built.
  int Run();

 private:
  GameOptions options_;
  Resources resources_;
  SdlLibrary sdl_;
  Fonts fonts_;
  SpriteSources sprites_;
  VideoSubsystem video_;
  MixerAudio audio_;
  GamePreferences prefs_;
  SdlSystemLanguage language_;
  NullTrace trace_;
  std::unique_ptr<Engine> engine_;
  GameWindow window_;
  InputRouter input_;
  SceneRenderer renderer_;
  std::vector<DrawItem> items_;
  Uint64 lastFrame_ = 0;
  long long framesDone_ = 0;
  int status_ = 0;
};

}  // namespace homeward
