#include "platform/sdl/sdl_game.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include "platform/preference_file.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/sdl_log.h"

namespace homeward {

namespace {

// A frame that took longer (a stall, a dragged window) counts as this long, so the game
// clock does not leap past what the player saw.
constexpr double kLongestFrame = 0.1;

// Every run of the real game throws different dice.
std::uint64_t FreshSeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32U) ^ device() ^ SDL_GetPerformanceCounter();
}

std::unique_ptr<Engine> StartEngine(EngineSetup setup, const GameOptions& options) {
  auto engine = std::make_unique<Engine>(std::move(setup));
  if (options.registerBehaviours) options.registerBehaviours(engine->Registry());
  engine->LoadScreenNow(0);
  return engine;
}

}  // namespace

SdlGame::SdlGame(GameOptions options)
    : options_(std::move(options)),
      resources_(options_.assets),
      fonts_(FindFontFiles()),
      sprites_(SpriteSources::Load(options_.assets / "sprites")),
      audio_(resources_, WriteLogLine),
      prefs_(OpenGamePreferences(WriteLogLine)),
      engine_(StartEngine(EngineSetup{resources_, *prefs_.store, language_, audio_, trace_,
                                      WriteLogLine, FreshSeed()},
                          options_)),
      input_(*engine_, window_),
      renderer_(window_.Renderer(), sprites_, fonts_, WriteLogLine),
      lastFrame_(SDL_GetPerformanceCounter()) {}

SdlGame::~SdlGame() = default;

bool SdlGame::Step() {
  const Uint64 now = SDL_GetPerformanceCounter();
  const double elapsed =
      static_cast<double>(now - lastFrame_) / static_cast<double>(SDL_GetPerformanceFrequency());
  lastFrame_ = now;

  input_.BeginEvents();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) input_.Handle(event);
  engine_->Frame(std::min(elapsed, kLongestFrame));
  input_.AfterFrame();
  if (input_.CloseRequested()) engine_->ApplicationClosing();

  CollectDrawItems(engine_->ScreenRoots(), engine_->Survivors(), items_);
  renderer_.Draw(items_, window_.View(), input_.Editing());
  ++framesDone_;
  const bool over = engine_->QuitRequested() || input_.CloseRequested() ||
                    (options_.frames > 0 && framesDone_ >= options_.frames);
  if (over && options_.screenshot) {
    std::string error;
    if (!window_.SaveDrawnFrame(*options_.screenshot, error)) {
      WriteLogLine("cannot write the screenshot " + options_.screenshot->string() + ": " + error);
      status_ = 1;
    }
  }
  SDL_RenderPresent(&window_.Renderer());
  return !over;
}

int SdlGame::Run() {
  FramePacer pacer(window_.RefreshRate());
  while (Step()) pacer.Wait();
  if (!SavedEverything(*prefs_.store)) status_ = 1;
  return status_;
}

}  // namespace homeward
