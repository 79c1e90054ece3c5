#include "platform/sdl/sdl_game.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <utility>

#include "platform/content_check.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/sdl_log.h"
#include "platform/sdl/start_memos.h"
#include "platform/sdl/startup_error.h"
#include "platform/sdl/thread_support.h"
#include "platform/store/preference_file.h"

namespace homeward {

namespace {

// A frame that took longer (a stall, a dragged window) counts as this long, so the game
// clock does not leap past what the player saw.
constexpr double kLongestFrame = 0.1;
// While only endless loops move (a pulsing dice waiting for its throw), frames come at this
// pace: a pulse of most of a second looks the same at 24 frames per second, for 0.4 of the work
// at 60.
constexpr double kLoopingPeriod = 1.0 / 24.0;

// Every run of the real game throws different dice.
std::uint64_t FreshSeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32U) ^ device() ^ SDL_GetPerformanceCounter();
}

std::unique_ptr<Engine> StartEngine(EngineSetup setup, const GameOptions& options) {
  auto engine = std::make_unique<Engine>(std::move(setup));
  if (options.registerBehaviours) options.registerBehaviours(engine->Registry());
  if (!options.contentChecked) {
    const std::optional<std::filesystem::path> memo = StartMemo("content_check");
    const std::optional<std::string> build = ProgramStamp();
    std::optional<std::string> problem =
        memo && build ? CheckContentRemembered(*engine, *memo, *build) : CheckContent(*engine);
    if (problem) throw StartupError(*problem);
  }
  engine->LoadScreenNow(0);
  return engine;
}

}  // namespace

SdlGame::SdlGame(GameOptions options)
    : options_(std::move(options)),
      // Where no thread can be started, the files are read when they are waited for.
      startFiles_(std::async(
          kCanStartThreads ? std::launch::async | std::launch::deferred : std::launch::deferred,
          [sprites = options_.assets / "sprites", listed = options_.contentChecked,
           inPage = options_.inPage] {
            StartFiles files{listed ? SpriteSources::LoadListed(sprites)
                                    : SpriteSources::Load(sprites, StartMemo("sprite_sizes")),
                             {},
                             nullptr};
            files.fonts = std::make_unique<Fonts>(FindFontFiles(StartMemo("fonts")));
            // A page's canvas has no icon of its own.
            if (!inPage) files.icon = RasteriseWindowIcon(kWindowIconPixels);
            return files;
          })),
      resources_(options_.assets),
      audio_(resources_, WriteLogLine, /*musicAfterFrames=*/true),
      startEngine_(std::async(
          kCanStartThreads ? std::launch::async | std::launch::deferred : std::launch::deferred,
          [this] {
            if (options_.checkFirst) {
              if (std::optional<std::string> problem = options_.checkFirst()) {
                throw StartupError(*problem);
              }
            }
            StartedEngine started{OpenGamePreferences(WriteLogLine), nullptr};
            // What the start writes (a first start's language) waits with the store.
            if (started.prefs.deferred != nullptr) started.prefs.deferred->HoldWrites();
            started.engine = StartEngine(
                EngineSetup{resources_, *started.prefs.store, language_, audio_, trace_,
                            WriteLogLine, FreshSeed(), WriteDebugLogLine, options_.inPage},
                options_);
            return started;
          })),
      started_(startEngine_.get()),
      files_(startFiles_.get()),
      fonts_(std::move(files_.fonts)),
      window_(std::move(files_.icon), options_.inPage),
      input_(*started_.engine, window_, [this](char32_t c) { return fonts_->CanDraw(c); }),
      rasterStore_(SpriteCacheFolder()),
      renderer_(window_.Renderer(), files_.sprites, *fonts_, WriteLogLine, &rasterStore_),
      pacer_(window_.RefreshRate()),
      framePeriod_(1.0 / window_.RefreshRate()),
      lastFrame_(SDL_GetPerformanceCounter()) {}

SdlGame::~SdlGame() = default;

double SdlGame::SecondsSinceFrameStart() const {
  return static_cast<double>(SDL_GetPerformanceCounter() - lastFrame_) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

bool SdlGame::Step() {
  const double elapsed = SecondsSinceFrameStart();
  lastFrame_ = SDL_GetPerformanceCounter();
  // After a sleep, all but one frame of it passed with nothing to change: it counts in full
  // for the clock and the frame budget, unclamped, but not as the pace of the frames.
  double frame = std::min(elapsed, kLongestFrame);
  double idle = 0.0;
  if (slept_) {
    frame = std::min(elapsed, framePeriod_);
    idle = elapsed - frame;
    framesDone_ += std::max(1LL, static_cast<long long>(elapsed / framePeriod_ + 0.01));
  } else {
    ++framesDone_;
  }
  slept_ = false;

  // The music the last frame asked for opens only now that its picture is shown (a page shows
  // it once the frame's turn is over): a screen's first picture does not wait for the stream.
  // The first screen asks for its music before any frame, so it waits for the first picture.
  if (shownOnce_) audio_.StartWaitingMusic();
  if (stepped_) OpenDeferredStore();
  input_.BeginEvents();
  if (wakingEvent_) Handle(*std::exchange(wakingEvent_, std::nullopt));
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) Handle(event);
  started_.engine->Frame(frame, idle);
  input_.AfterFrame();
  if (input_.CloseRequested()) started_.engine->ApplicationClosing();

  const bool over = started_.engine->QuitRequested() || input_.CloseRequested() ||
                    (options_.frames > 0 && framesDone_ >= options_.frames);
  const bool pictureChanged = started_.engine->Changes().TakePictureChanged();
  const EditingField editing = input_.Editing();
  const PointerLook pointer = input_.Look(pictureChanged);
  const bool lastFrameWanted = over && (options_.screenshot || options_.drawList);
  if (pictureChanged || windowChanged_ || !(editing == drawnEditing_) ||
      !(pointer == drawnPointer_) || lastFrameWanted) {
    drawnEditing_ = editing;
    drawnPointer_ = pointer;
    if (windowChanged_) renderer_.Invalidate();
    windowChanged_ = false;
    Draw();
    if (lastFrameWanted) WriteLastFrame();
    Present();
  }
  stepped_ = true;
  return !over;
}

void SdlGame::OpenDeferredStore() {
  DeferredPreferenceStore* deferred = std::exchange(started_.prefs.deferred, nullptr);
  if (deferred == nullptr) return;
  // Whatever the first screen showed came from the copy: one that turns out not to be what the
  // store keeps is shown again from the store, before the player's input can act on it.
  if (deferred->Open()) started_.engine->LoadScreenNow(0);
}

void SdlGame::Present() {
  const bool whole = renderer_.DrewWhole();
  // A frame whose ops all came out as before changed no pixel: there is nothing to show.
  if (!whole && renderer_.ChangedRects().empty()) return;
  shownOnce_ = true;
  if (!window_.Present(whole, renderer_.ChangedRects())) {
    WriteDebugLogLine(std::string("cannot show the changed part of the frame: ") + SDL_GetError());
    windowChanged_ = true;
  }
  if (options_.frameLog) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf(
        "present %lld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
  }
}

void SdlGame::Handle(const SDL_Event& event) {
  if ((event.type == SDL_WINDOWEVENT && ShowsAfresh(event.window)) ||
      event.type == SDL_RENDER_TARGETS_RESET) {
    windowChanged_ = true;
  }
  input_.Handle(event);
}

void SdlGame::Draw() {
  walk_.Collect(started_.engine->ScreenRoots(), started_.engine->Survivors(), items_);
  renderer_.Draw(items_, window_.View(), drawnEditing_, drawnPointer_);
}

void SdlGame::WriteLastFrame() {
  std::string error;
  if (options_.screenshot && !window_.SaveDrawnFrame(*options_.screenshot, error)) {
    WriteLogLine("cannot write the screenshot " + options_.screenshot->string() + ": " + error);
    status_ = 1;
  }
  if (!options_.drawList) return;
  std::ofstream out(*options_.drawList);
  for (const SDL_FRect& copy : renderer_.LastCopies()) {
    out << copy.x << ' ' << copy.y << ' ' << copy.w << ' ' << copy.h << '\n';
  }
  if (!out) {
    WriteLogLine("cannot write the draw list " + options_.drawList->string());
    status_ = 1;
  }
}

std::optional<double> SdlGame::SecondsToNextChange(Motion motion) const {
  const double sinceFrame = SecondsSinceFrameStart();
  std::optional<double> wait;
  auto earliest = [&wait](std::optional<double> seconds) {
    if (seconds && (!wait || *seconds < *wait)) wait = std::max(0.0, *seconds);
  };
  if (audio_.MusicWaiting() && shownOnce_) earliest(0.0);
  // The store opens in the frame after the first.
  if (started_.prefs.deferred != nullptr) earliest(0.0);
  if (motion == Motion::Looping) earliest(std::max(kLoopingPeriod, framePeriod_) - sinceFrame);
  if (std::optional<double> deadline = started_.engine->SecondsToNextDeadline()) {
    earliest(*deadline - sinceFrame);
  }
  earliest(input_.SecondsToCaretBlink());
  if (options_.frames > 0) {
    earliest(static_cast<double>(options_.frames - framesDone_) * framePeriod_ - sinceFrame);
  }
  return wait;
}

void SdlGame::WaitForChange(Motion motion) {
  const std::optional<double> wait = SecondsToNextChange(motion);
  slept_ = true;
  // SDL waits in whole milliseconds; waking a little late lands past the deadline.
  const int timeout = wait ? static_cast<int>(std::ceil(*wait * 1000.0)) : -1;
  if (timeout == 0) return;
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout) != 0) wakingEvent_ = event;
}

void SdlGame::WaitForNextFrame() {
  const Motion motion = started_.engine->Changes().Outlook();
  if (motion == Motion::Moving) {
    pacer_.Wait();
    return;
  }
  WaitForChange(motion);
  pacer_.Restart();
}

int SdlGame::Run() {
  while (Step()) WaitForNextFrame();
  if (!SavedEverything(*started_.prefs.store)) status_ = 1;
  return status_;
}

}  // namespace homeward
