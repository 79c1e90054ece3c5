// The SDL input router fed with the events SDL would send, in a window drawn nowhere: what
// reaches the engine as taps, back keys and focus changes.

#include "platform/sdl/input_router.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_session.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/sdl_library.h"

namespace homeward {
namespace {

namespace fs = std::filesystem;

// Counts the frames in which the engine saw the back key go down.
class BackCounter final : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "BackCounter";
  [[nodiscard]] std::string_view TypeName() const override { return kTypeName; }
  void Update() override { backs += engine().BackKeyDown() ? 1 : 0; }
  int backs = 0;
};

// Two buttons side by side and a locked one, in a real window of the offscreen video driver.
class RouterTest : public ::testing::Test {
 public:
  RouterTest() {
    static std::atomic<int> counter{0};
    assets_ = fs::temp_directory_path() /
              ("homeward-router-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(assets_ / "layouts");
    std::ofstream(assets_ / "layouts" / "screens.xml")
        << R"(<screens><screen index="0" layout="test.xml"/></screens>)";
    std::ofstream(assets_ / "layouts" / "test.xml") << R"(<layout>
      <object name="Root" w="720" h="1280">
        <object name="A" x="-200" w="200" h="200"><button/></object>
        <object name="B" x="200" w="200" h="200"><button/></object>
        <object name="Locked" y="-400" w="200" h="200"><button interactable="false"/></object>
      </object>
      <object name="Counter"><behaviour type="BackCounter"/></object>
    </layout>)";
    HeadlessOptions options;
    options.assets = assets_;
    options.keepTrace = true;
    options.registerBehaviours = [](BehaviourRegistry& registry) {
      registry.Register<BackCounter>();
    };
    session_ = std::make_unique<HeadlessSession>(options);
    session_->LoadScreen(0);
    session_->RunFrames(1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    library_ = std::make_unique<SdlLibrary>();
    video_ = std::make_unique<VideoSubsystem>();
    window_ = std::make_unique<GameWindow>();
    router_ = std::make_unique<InputRouter>(session_->engine(), *window_);
  }
  ~RouterTest() override {
    router_.reset();
    window_.reset();
    video_.reset();
    library_.reset();
    session_.reset();
    std::error_code ignored;
    fs::remove_all(assets_, ignored);
  }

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
  void Key(SDL_Scancode code, Uint8 repeat) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = code;
    event.key.repeat = repeat;
    router_->Handle(event);
  }
  // One frame: the events given since the last, then the engine.
  void Frame(const std::function<void()>& events) {
    router_->BeginEvents();
    events();
    session_->RunFrames(1);
    router_->AfterFrame();
  }
  // The objects that got a tap, and those whose tap was ignored, since the last call.
  std::vector<std::string> Taps() {
    std::vector<std::string> taps;
    auto& lines = session_->Trace().Lines();
    for (; seen_ < lines.size(); ++seen_) {
      const auto& line = lines[seen_];
      const std::string kind = line.value("kind", "");
      if (kind == "tap" || kind == "tapIgnored")
        taps.push_back(kind + " " + line["object"].get<std::string>());
    }
    return taps;
  }
  [[nodiscard]] int Backs() const {
    return dynamic_cast<BackCounter*>(session_->engine().FindBehaviour("BackCounter"))->backs;
  }

  fs::path assets_;
  std::unique_ptr<HeadlessSession> session_;
  std::unique_ptr<SdlLibrary> library_;
  std::unique_ptr<VideoSubsystem> video_;
  std::unique_ptr<GameWindow> window_;
  std::unique_ptr<InputRouter> router_;
  size_t seen_ = 0;
};

TEST_F(RouterTest, APressAndReleaseOnOneButtonTapsItAndNothingElseDoes) {
  struct Case {
    const char* what;
    std::function<void(RouterTest&)> events;
    std::vector<std::string> taps;
  };
  const std::vector<Case> cases = {
      {"click on A",
       [](RouterTest& t) {
         t.Mouse(SDL_MOUSEBUTTONDOWN, -200, 0);
         t.Mouse(SDL_MOUSEBUTTONUP, -190, 20);
       },
       {"tap Root/A"}},
      {"press on A, slide onto B and let go",
       [](RouterTest& t) {
         t.Mouse(SDL_MOUSEBUTTONDOWN, -200, 0);
         t.Mouse(SDL_MOUSEBUTTONUP, 200, 0);
       },
       {}},
      {"press on A, slide off it onto nothing and let go",
       [](RouterTest& t) {
         t.Mouse(SDL_MOUSEBUTTONDOWN, -200, 0);
         t.Mouse(SDL_MOUSEBUTTONUP, 0, 500);
       },
       {}},
      {"press on nothing, let go on B",
       [](RouterTest& t) {
         t.Mouse(SDL_MOUSEBUTTONDOWN, 0, 500);
         t.Mouse(SDL_MOUSEBUTTONUP, 200, 0);
       },
       {}},
      {"the right button",
       [](RouterTest& t) {
         t.Mouse(SDL_MOUSEBUTTONDOWN, 200, 0, SDL_BUTTON_RIGHT);
         t.Mouse(SDL_MOUSEBUTTONUP, 200, 0, SDL_BUTTON_RIGHT);
       },
       {}},
      {"a touch, with the mouse copy SDL makes of it",
       [](RouterTest& t) {
         t.Finger(SDL_FINGERDOWN, 3, 200, 0);
         t.Mouse(SDL_MOUSEBUTTONDOWN, 200, 0, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
         t.Finger(SDL_FINGERUP, 3, 200, 0);
         t.Mouse(SDL_MOUSEBUTTONUP, 200, 0, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
       },
       {"tap Root/B"}},
      {"two fingers at once, one sliding onto the other's button",
       [](RouterTest& t) {
         t.Finger(SDL_FINGERDOWN, 1, -200, 0);
         t.Finger(SDL_FINGERDOWN, 2, 200, 0);
         t.Finger(SDL_FINGERUP, 1, 200, 0);
         t.Finger(SDL_FINGERUP, 2, 200, 0);
       },
       {"tap Root/B"}},
      {"a locked button",
       [](RouterTest& t) {
         t.Mouse(SDL_MOUSEBUTTONDOWN, 0, -400);
         t.Mouse(SDL_MOUSEBUTTONUP, 0, -400);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame([&] { c.events(*this); });
    EXPECT_EQ(Taps(), c.taps);
  }
}

TEST_F(RouterTest, TheBackKeyCountsOnceAPressHoweverLongItIsHeld) {
  Frame([&] {
    Key(SDL_SCANCODE_ESCAPE, 0);
    Key(SDL_SCANCODE_ESCAPE, 1);
  });
  EXPECT_EQ(Backs(), 1);
  for (int frame = 0; frame < 5; ++frame) Frame([&] { Key(SDL_SCANCODE_ESCAPE, 1); });
  EXPECT_EQ(Backs(), 1) << "the key's repeats while held are no new presses";
  Frame([&] { Key(SDL_SCANCODE_AC_BACK, 0); });
  EXPECT_EQ(Backs(), 2) << "the phone's back key";
  Frame([&] { Key(SDL_SCANCODE_AC_BACK, 1); });
  Frame([&] { Key(SDL_SCANCODE_A, 0); });
  EXPECT_EQ(Backs(), 2);
}

TEST_F(RouterTest, WindowFocusReachesTheEngineAndClosingIsAsked) {
  Frame([&] {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    for (Uint8 change :
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MOVED}) {
      event.window.event = change;
      router_->Handle(event);
    }
  });
  std::vector<bool> focus;
  for (const auto& line : session_->Trace().Lines()) {
    if (line.value("kind", "") == "focus") focus.push_back(line["focus"].get<bool>());
  }
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  EXPECT_FALSE(router_->CloseRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  router_->Handle(quit);
  EXPECT_TRUE(router_->CloseRequested());
}

}  // namespace
}  // namespace homeward
