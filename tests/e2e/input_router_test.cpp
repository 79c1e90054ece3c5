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

#include "e2e/windowed_router.h"
#include "platform/headless/headless_session.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/fonts.h"

namespace homeward {
namespace {

namespace fs = std::filesystem;

// Counts the frames in which the engine saw the back key go down, and takes the buttons' taps.
class BackCounter final : public Behaviour {
 public:
  // Backs() finds the behaviour by this string, and the layout written below uses it in the type
  // attribute and before the dot in each onClick, so the spellings have to agree.
  static constexpr std::string_view kTypeName = "BackCounter";
  [[nodiscard]] std::string_view TypeName() const override { return kTypeName; }
  // Adds at most one per update however many key events the frame carried, so a press that a test
  // wants counted needs a frame of its own.
  void Update() override { backs += engine().BackKeyDown() ? 1 : 0; }
  // What the test buttons call; the trace tells the taps.
  void Fields(FieldVisitor& visitor) override {
    // The name bound here is the part after the dot in onClick="BackCounter.Press". The handler is
    // empty because the tests read the taps from the trace.
    visitor.Bind("Press", [](const HandlerArg&) {});
  }
  int backs = 0;
};

// Two buttons side by side and a locked one, in a real window of the offscreen video driver.
class RouterTest : public ::testing::Test {
 public:
  // Writes a small set of assets to disk, loads it as screen 0 on a headless session and runs one
  // frame, then puts the window and router on top. The x and y in the layout are the points the
  // tests aim at, so moving an object means changing the clicks as well.
  RouterTest() {
    // The process id keeps test programs running side by side apart, and the counter keeps the
    // fixtures of one process apart: the first two in process 4321 get names ending in 4321-0 and
    // 4321-1.
    static std::atomic<int> counter{0};
    assets_ = fs::temp_directory_path() /
              ("homeward-router-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(assets_ / "layouts");
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the session loads it.
    std::ofstream(assets_ / "layouts" / "screens.xml")
        << R"(<screens><screen index="0" layout="test.xml"/></screens>)";
    // Enter is bound to both A and the dialog's Yes, so a test can tell which of them answers.
    // First takes four characters and Second has no limit. Dialog starts inactive, and the button
    // on it without an onClick is a backdrop as large as Root.
    std::ofstream(assets_ / "layouts" / "test.xml") << R"(<layout>
      <object name="Root" w="720" h="1280">
        <object name="A" x="-200" w="200" h="200"><button onClick="BackCounter.Press" keys="enter 1"/></object>
        <object name="B" x="200" w="200" h="200"><button onClick="BackCounter.Press" keys="space"/></object>
        <object name="Locked" y="-400" w="200" h="200">
          <button onClick="BackCounter.Press" interactable="false" keys="2"/>
        </object>
        <object name="First" y="300" w="300" h="80"><input limit="4"/></object>
        <object name="Second" y="400" w="300" h="80"><input/></object>
        <object name="Dialog" w="720" h="1280" active="false">
          <button/>
          <object name="Yes" y="-300" w="200" h="100">
            <button onClick="BackCounter.Press" keys="enter"/>
          </object>
        </object>
      </object>
      <object name="Counter"><behaviour type="BackCounter"/></object>
    </layout>)";
    HeadlessOptions options;
    options.assets = assets_;
    // Taps(), Refusals() and the focus test all read the trace, so without it they would have
    // nothing to go by.
    options.keepTrace = true;
    // The layout creates a BackCounter by its type name, so the type is registered through the
    // options, ahead of LoadScreen.
    options.registerBehaviours = [](BehaviourRegistry& registry) {
      registry.Register<BackCounter>();
    };
    session_ = std::make_unique<HeadlessSession>(options);
    session_->LoadScreen(0);
    session_->RunFrames(1);
    windowed_ = std::make_unique<Windowed>(*session_);
  }
  // Takes things down in the reverse of the order they were built: the window made on the session,
  // then the session, then the files it was loaded from.
  ~RouterTest() override {
    windowed_.reset();
    session_.reset();
    // With an error code remove_all reports a failure instead of throwing, which matters in a
    // destructor, where an exception would end the whole test program.
    std::error_code ignored;
    fs::remove_all(assets_, ignored);
  }

  // The which argument is SDL's id of the mouse. Pass SDL_TOUCH_MOUSEID to send the copy SDL makes
  // of a touch; the default 0 stands for an ordinary mouse.
  void Mouse(Uint32 type, float x, float y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    windowed_->Mouse(type, x, y, button, which);
  }
  void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    windowed_->Finger(type, finger, x, y);
  }
  // A repeat other than 0 marks the event as one SDL sends while a key is held down, not as a new
  // press.
  void Key(SDL_Scancode code, Uint8 repeat = 0, Uint16 modifiers = KMOD_NONE) {
    windowed_->Key(code, repeat, modifiers);
  }
  void Frame(const std::function<void()>& events) { windowed_->Frame(events); }
  // The objects that got a tap, and those whose tap was ignored, since the last call.
  std::vector<std::string> Taps() {
    // Reads the trace from where the last call stopped and moves seen_ to its end, so a tap is
    // reported once and an unexpected one in one case does not turn up again in the next.
    std::vector<std::string> taps;
    auto& lines = session_->Trace().Lines();
    for (; seen_ < lines.size(); ++seen_) {
      const auto& line = lines[seen_];
      // A trace line without a kind yields an empty string here and is passed over.
      const std::string kind = line.value("kind", "");
      // Ignored taps are listed too, under their own word, so an empty result means that no button
      // was even tried.
      if (kind == "tap" || kind == "tapIgnored")
        taps.push_back(kind + " " + line["object"].get<std::string>());
    }
    return taps;
  }
  [[nodiscard]] int Backs() const {
    return dynamic_cast<BackCounter*>(session_->engine().FindBehaviour("BackCounter"))->backs;
  }
  // Events of one frame each and the taps they make.
  struct TapCase {
    const char* what;
    // The fixture comes in as an argument, so the lambdas in the case tables need no capture.
    std::function<void(RouterTest&)> events;
    std::vector<std::string> taps;
  };
  // Each case gets one frame and is compared straight after it. The cases share one session, so
  // whatever state a case leaves behind is there for the next.
  void ExpectTaps(const std::vector<TapCase>& cases) {
    for (const TapCase& c : cases) {
      SCOPED_TRACE(c.what);
      Frame([&] { c.events(*this); });
      EXPECT_EQ(Taps(), c.taps);
    }
  }
  // The path is written as in the trace, for example Root/First, and must lead to an object with
  // an input.
  [[nodiscard]] std::string FieldText(const char* path) const {
    return session_->engine().FindPath(path)->input()->Text();
  }

  fs::path assets_;
  std::unique_ptr<HeadlessSession> session_;
  std::unique_ptr<Windowed> windowed_;
  // Index of the first trace line that Taps() has not read yet.
  size_t seen_ = 0;
};

TEST_F(RouterTest, APressAndReleaseOnOneButtonTapsItAndNothingElseDoes) {
  const std::vector<TapCase> cases = {
      {"click on A",
       [](RouterTest& t) {
         // The release is 10 to the side and 20 in height away from the press but still on A,
         // which is 200 wide and high, so the two need not meet in one point.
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
         // SDL follows a touch with mouse events marked SDL_TOUCH_MOUSEID. If the router took both
         // the finger and its copy, B would be tapped twice.
         t.Finger(SDL_FINGERDOWN, 3, 200, 0);
         t.Mouse(SDL_MOUSEBUTTONDOWN, 200, 0, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
         t.Finger(SDL_FINGERUP, 3, 200, 0);
         t.Mouse(SDL_MOUSEBUTTONUP, 200, 0, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
       },
       {"tap Root/B"}},
      {"two fingers at once, one sliding onto the other's button",
       [](RouterTest& t) {
         // Presses are kept apart by finger id. Finger 1 went down on A and comes up on B, which
         // taps nothing; finger 2 went down and up on B, which makes the one tap.
         t.Finger(SDL_FINGERDOWN, 1, -200, 0);
         t.Finger(SDL_FINGERDOWN, 2, 200, 0);
         t.Finger(SDL_FINGERUP, 1, 200, 0);
         t.Finger(SDL_FINGERUP, 2, 200, 0);
       },
       {"tap Root/B"}},
      {"a locked button",
       [](RouterTest& t) {
         // The empty list expected here also rules out a tapIgnored line for the locked button.
         t.Mouse(SDL_MOUSEBUTTONDOWN, 0, -400);
         t.Mouse(SDL_MOUSEBUTTONUP, 0, -400);
       },
       {}},
  };
  ExpectTaps(cases);
}

TEST_F(RouterTest, TheBackKeyCountsOnceAPressHoweverLongItIsHeld) {
  // The press and its first repeat arrive within one frame and count as one.
  Frame([&] {
    Key(SDL_SCANCODE_ESCAPE, 0);
    Key(SDL_SCANCODE_ESCAPE, 1);
  });
  EXPECT_EQ(Backs(), 1);
  for (int frame = 0; frame < 5; ++frame) Frame([&] { Key(SDL_SCANCODE_ESCAPE, 1); });
  EXPECT_EQ(Backs(), 1) << "the key's repeats while held are no new presses";
  // The counter runs on through the test, so this new press takes it from 1 to 2.
  Frame([&] { Key(SDL_SCANCODE_AC_BACK, 0); });
  EXPECT_EQ(Backs(), 2) << "the phone's back key";
  Frame([&] { Key(SDL_SCANCODE_AC_BACK, 1); });
  // An ordinary letter key must leave the count at 2.
  Frame([&] { Key(SDL_SCANCODE_A, 0); });
  EXPECT_EQ(Backs(), 2);
}

TEST_F(RouterTest, WindowFocusReachesTheEngineAndClosingIsAsked) {
  Frame([&] {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // The move comes last to show that other window events add no focus line: the trace must hold
    // exactly lost, then gained.
    for (Uint8 change :
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MOVED}) {
      event.window.event = change;
      windowed_->Router().Handle(event);
    }
  });
  std::vector<bool> focus;
  for (const auto& line : session_->Trace().Lines()) {
    if (line.value("kind", "") == "focus") focus.push_back(line["focus"].get<bool>());
  }
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  // Checked before the quit event too, so that the true below can only come from SDL_QUIT.
  EXPECT_FALSE(windowed_->Router().CloseRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Handled outside any frame: the router notes the request at once and leaves it to its caller to
  // act on it.
  windowed_->Router().Handle(quit);
  EXPECT_TRUE(windowed_->Router().CloseRequested());
}

TEST_F(RouterTest, AKeyTapsTheButtonBoundToItWhereATapAtItsCentreWouldReachIt) {
  const std::vector<TapCase> cases = {
      {"Enter", [](RouterTest& t) { t.Key(SDL_SCANCODE_RETURN); }, {"tap Root/A"}},
      {"the keypad's Enter", [](RouterTest& t) { t.Key(SDL_SCANCODE_KP_ENTER); }, {"tap Root/A"}},
      {"1, and 1 on the keypad",
       [](RouterTest& t) {
         // Two presses in the same frame are two taps; they are not merged as the back key's are.
         t.Key(SDL_SCANCODE_1);
         t.Key(SDL_SCANCODE_KP_1);
       },
       {"tap Root/A", "tap Root/A"}},
      {"Space", [](RouterTest& t) { t.Key(SDL_SCANCODE_SPACE); }, {"tap Root/B"}},
      {"a held key's repeats", [](RouterTest& t) { t.Key(SDL_SCANCODE_SPACE, 1); }, {}},
      {"a locked button's key", [](RouterTest& t) { t.Key(SDL_SCANCODE_2); }, {}},
      {"a key nothing is bound to", [](RouterTest& t) { t.Key(SDL_SCANCODE_3); }, {}},
  };
  ExpectTaps(cases);
  // Under a dialog only the dialog's own buttons answer: Enter is its "yes", Space nothing.
  session_->engine().FindPath("Root/Dialog")->SetActive(true);
  // Enter and 1 belong to A and Space to B, both now covered. The dialog's own Enter is the one
  // tap left of the three keys.
  Frame([&] {
    Key(SDL_SCANCODE_RETURN);
    Key(SDL_SCANCODE_SPACE);
    Key(SDL_SCANCODE_1);
  });
  EXPECT_EQ(Taps(), std::vector<std::string>{"tap Root/Dialog/Yes"});
}

TEST_F(RouterTest, TabAndShiftTabMoveBetweenTheFieldsAndEnterEndsTheTyping) {
  // Path of the field being typed into, or "none" when there is no typing.
  auto edited = [this] {
    const GameObject* field = windowed_->Router().Editing().field;
    return field != nullptr ? field->Path() : std::string("none");
  };
  // With no field being edited, Tab starts at the first one.
  Frame([&] { Key(SDL_SCANCODE_TAB); });
  EXPECT_EQ(edited(), "Root/First");
  Frame([&] {
    // SDL reports a typed character twice, as a key press and as text, so the test sends both.
    // Space is also B's key and 1 is A's; the check for no taps further down covers them.
    windowed_->Type("a");
    Key(SDL_SCANCODE_SPACE);  // types a space as text; it presses nothing while typing
    windowed_->Type(" ");
    Key(SDL_SCANCODE_1);
    windowed_->Type("1");
  });
  EXPECT_EQ(FieldText("Root/First"), "a 1");
  Frame([&] { Key(SDL_SCANCODE_TAB); });
  EXPECT_EQ(edited(), "Root/Second");
  Frame([&] { Key(SDL_SCANCODE_TAB); });
  EXPECT_EQ(edited(), "Root/First") << "past the last field comes the first again";
  Frame([&] { Key(SDL_SCANCODE_TAB, 0, KMOD_LSHIFT); });
  EXPECT_EQ(edited(), "Root/Second") << "Shift+Tab goes back, round the ends too";
  // Covers everything since the start of the test, the Space and the 1 typed above included.
  EXPECT_EQ(Taps(), std::vector<std::string>{});
  Frame([&] { Key(SDL_SCANCODE_RETURN); });
  EXPECT_EQ(edited(), "none");
  EXPECT_EQ(Taps(), std::vector<std::string>{}) << "the Enter that ends the typing taps nothing";
  // Nothing is being edited any more, so the same key now reaches the button bound to it.
  Frame([&] { Key(SDL_SCANCODE_RETURN); });
  EXPECT_EQ(Taps(), std::vector<std::string>{"tap Root/A"});
  // A field under a dialog is not typed into.
  session_->engine().FindPath("Root/Dialog")->SetActive(true);
  Frame([&] { Key(SDL_SCANCODE_TAB); });
  EXPECT_EQ(edited(), "none");
}

TEST_F(RouterTest, F11AndAltEnterSwitchFullscreenOnAndOff) {
  ASSERT_FALSE(windowed_->Window().Fullscreen());
  Frame([&] { Key(SDL_SCANCODE_F11); });
  EXPECT_TRUE(windowed_->Window().Fullscreen());
  Frame([&] { Key(SDL_SCANCODE_F11, 1); });
  EXPECT_TRUE(windowed_->Window().Fullscreen()) << "holding the key switches once";
  // Either Alt with either Enter switches, so this frame and the next take the left one with the
  // main key and the right one with the keypad's.
  Frame([&] { Key(SDL_SCANCODE_RETURN, 0, KMOD_LALT); });
  EXPECT_FALSE(windowed_->Window().Fullscreen());
  Frame([&] { Key(SDL_SCANCODE_KP_ENTER, 0, KMOD_RALT); });
  EXPECT_TRUE(windowed_->Window().Fullscreen());
  EXPECT_EQ(Taps(), std::vector<std::string>{}) << "Alt+Enter is no Enter for the buttons";
}

TEST_F(RouterTest, ANameFieldTakesOnlyTheCharactersSomeInstalledFontCanDraw) {
  Fonts fonts(FindFontFiles());
  // The old window has to go before the new one is built. A plain assignment would build the new
  // one first, and two would exist at once.
  windowed_.reset();
  windowed_ =
      std::make_unique<Windowed>(*session_, [&fonts](char32_t c) { return fonts.CanDraw(c); });
  Frame([&] { Key(SDL_SCANCODE_TAB); });
  // U+0378 is assigned to nothing, so no font has it; the CJK character depends on the system.
  Frame([&] { windowed_->Type("Zo\xC3\xAB\xCD\xB8"); });
  EXPECT_EQ(FieldText("Root/First"), "Zo\xC3\xAB");
  // With this character First holds four, exactly its limit, though they take seven bytes in
  // UTF-8. A limit counted in bytes would already be used up by the four bytes of the name before
  // it.
  Frame([&] { windowed_->Type("\xE6\xBC\xA2"); });
  EXPECT_EQ(FieldText("Root/First"),
            fonts.CanDraw(U'\u6F22') ? "Zo\xC3\xAB\xE6\xBC\xA2" : "Zo\xC3\xAB");
}

// What the field said it refused since the last call, in order.
std::vector<std::string> Refusals(HeadlessSession& session, size_t& seen) {
  // Works as Taps() does, but the caller holds the position, so a test can start from the present
  // end of the trace.
  std::vector<std::string> refusals;
  const auto& lines = session.Trace().Lines();
  for (; seen < lines.size(); ++seen) {
    if (lines[seen].value("kind", "") == "refused") {
      refusals.push_back(lines[seen]["object"].get<std::string>() + " " +
                         lines[seen]["why"].get<std::string>());
    }
  }
  return refusals;
}

// A name of the player's own is selected whole by the tap (or Tab) that starts the typing, and
// by Ctrl+A: the next letter replaces it, Backspace clears it. An empty field, showing its hint,
// has nothing to select.
TEST_F(RouterTest, ATapOnAFieldWithTextSelectsItAllAndTheNextLetterReplacesIt) {
  // Both fields are centred on x 0, so the height alone picks one: 300 is First and 400 is Second.
  auto tap = [this](float y) {
    Mouse(SDL_MOUSEBUTTONDOWN, 0, y);
    Mouse(SDL_MOUSEBUTTONUP, 0, y);
  };
  auto selected = [this] { return windowed_->Router().Editing().selectedAll; };
  Frame([&] { tap(300); });
  EXPECT_FALSE(selected()) << "an empty field";
  Frame([&] { windowed_->Type("Abc"); });
  // Going to Second ends the typing in First, so that the next tap on First starts it anew and
  // selects the text.
  Frame([&] { tap(400); });
  Frame([&] { tap(300); });
  EXPECT_TRUE(selected());
  Frame([&] { windowed_->Type("Z"); });
  EXPECT_EQ(FieldText("Root/First"), "Z");
  EXPECT_FALSE(selected());
  Frame([&] { windowed_->Type("o"); });
  EXPECT_EQ(FieldText("Root/First"), "Zo") << "only the selection is replaced";

  Frame([&] { Key(SDL_SCANCODE_A, 0, KMOD_LCTRL); });
  EXPECT_TRUE(selected());
  Frame([&] { Key(SDL_SCANCODE_BACKSPACE); });
  EXPECT_EQ(FieldText("Root/First"), "") << "Backspace clears the selection";
  Frame([&] { windowed_->Type("Kim"); });
  Frame([&] { Key(SDL_SCANCODE_A, 0, KMOD_RCTRL); });
  Frame([&] { Key(SDL_SCANCODE_RIGHT); });
  EXPECT_FALSE(selected()) << "an arrow puts the caret back at the end";
  // Had the selection survived the arrow, the text would now be "!" alone. "Kim!" also just fits
  // the limit of four.
  Frame([&] { windowed_->Type("!"); });
  EXPECT_EQ(FieldText("Root/First"), "Kim!");

  // First is still being edited, so this tap does not start the typing and must not select the
  // text again.
  Frame([&] { tap(300); });
  EXPECT_FALSE(selected()) << "a second tap into the field being typed into drops the selection";
  // One Tab goes on to Second and the next comes round to First, entering it afresh.
  Frame([&] { Key(SDL_SCANCODE_TAB); });
  Frame([&] { Key(SDL_SCANCODE_TAB); });
  EXPECT_TRUE(selected()) << "Tab into a field with text selects it as well";
  Frame([&] { Key(SDL_SCANCODE_RETURN); });
  EXPECT_EQ(windowed_->Router().Editing().field, nullptr);
  EXPECT_EQ(FieldText("Root/First"), "Kim!");
}

TEST_F(RouterTest, AFieldIsToldOfWhatItDidNotTake) {
  Fonts fonts(FindFontFiles());
  windowed_.reset();
  windowed_ =
      std::make_unique<Windowed>(*session_, [&fonts](char32_t c) { return fonts.CanDraw(c); });
  // Starts at the present end of the trace, so what the session logged earlier is left out.
  size_t seen = session_->Trace().Lines().size();
  Frame([&] { Key(SDL_SCANCODE_TAB); });
  Frame([&] { windowed_->Type("abc"); });
  EXPECT_EQ(Refusals(*session_, seen), std::vector<std::string>{});
  // After "abc" one place is free: d is taken and e refused, which leaves a single refusal line.
  Frame([&] { windowed_->Type("de"); });
  EXPECT_EQ(FieldText("Root/First"), "abcd");
  EXPECT_EQ(Refusals(*session_, seen), std::vector<std::string>{"Root/First limit"});
  Frame([&] { Key(SDL_SCANCODE_A, 0, KMOD_LCTRL); });
  // The x replaces the selected "abcd" while U+0378 is refused, so one piece of text can be taken
  // in part.
  Frame([&] { windowed_->Type("x\xCD\xB8"); });
  EXPECT_EQ(FieldText("Root/First"), "x") << "what can be drawn still replaces the selection";
  EXPECT_EQ(Refusals(*session_, seen), std::vector<std::string>{"Root/First undrawable"});
  Frame([&] { Key(SDL_SCANCODE_A, 0, KMOD_LCTRL); });
  Frame([&] { windowed_->Type("\xCD\xB8"); });
  EXPECT_EQ(FieldText("Root/First"), "x") << "nothing to take keeps the name";
  EXPECT_TRUE(windowed_->Router().Editing().selectedAll) << "and its selection";
  EXPECT_EQ(Refusals(*session_, seen), std::vector<std::string>{"Root/First undrawable"});
  Frame([&] { Key(SDL_SCANCODE_TAB); });
  Frame([&] { windowed_->Type("no limit at all on this one"); });
  EXPECT_EQ(Refusals(*session_, seen), std::vector<std::string>{});
}

TEST_F(RouterTest, TheMouseLightsTheButtonUnderItAndAPressLooksHeldWhileOnIt) {
  // Gives "hovered / pressed" as paths. Pass true when the scene has changed under a pointer that
  // did not move.
  auto look = [this](bool sceneChanged = false) {
    const PointerLook pointer = windowed_->Router().Look(sceneChanged);
    auto name = [](const GameObject* object) {
      return object != nullptr ? object->Path() : std::string("none");
    };
    return name(pointer.hovered) + " / " + name(pointer.pressed);
  };
  auto move = [this](float x, float y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    // SDL gives the mouse in window points, so the layout's coordinates are converted first.
    const SDL_Point at = windowed_->Points(x, y);
    event.motion.x = at.x;
    event.motion.y = at.y;
    windowed_->Router().Handle(event);
  };
  EXPECT_EQ(look(), "none / none");
  Frame([&] { move(-200, 0); });
  EXPECT_EQ(look(), "Root/A / none");
  Frame([&] { move(0, -400); });
  EXPECT_EQ(look(), "none / none") << "a locked button is not lit";
  Frame([&] { move(0, 300); });
  EXPECT_EQ(look(), "none / none") << "a text field is no button";
  // No motion event came before this press, and the last one was over the field, so the press
  // itself has to bring the light to B.
  Frame([&] { Mouse(SDL_MOUSEBUTTONDOWN, 200, 0); });
  EXPECT_EQ(look(), "Root/B / Root/B");
  Frame([&] { move(-200, 0); });
  EXPECT_EQ(look(), "Root/A / none") << "slid off: letting go here taps nothing";
  // The press on B is remembered while the mouse is elsewhere, so coming back shows it held again.
  Frame([&] { move(200, 10); });
  EXPECT_EQ(look(), "Root/B / Root/B");
  Frame([&] { Mouse(SDL_MOUSEBUTTONUP, 200, 10); });
  EXPECT_EQ(look(), "Root/B / none");
  EXPECT_EQ(Taps(), std::vector<std::string>{"tap Root/B"});
  // A dialog that opens under the resting mouse takes the light from what it covers; its
  // backdrop, which only stops taps, is not lit.
  session_->engine().FindPath("Root/Dialog")->SetActive(true);
  // The mouse still rests at (200, 10), over B, and no event has been sent since the dialog
  // opened.
  EXPECT_EQ(look(true), "none / none");
  Frame([&] { move(0, -300); });
  EXPECT_EQ(look(), "Root/Dialog/Yes / none");
  Frame([&] {
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    windowed_->Router().Handle(leave);
  });
  EXPECT_EQ(look(), "none / none") << "the mouse left the window";
  // A finger presses without hovering, hence none on the left.
  Frame([&] { Finger(SDL_FINGERDOWN, 4, 0, -300); });
  EXPECT_EQ(look(), "none / Root/Dialog/Yes") << "a finger holds what it is on";
}

TEST_F(RouterTest, TheWindowIsNeverMadeSmallerThanHalfTheCanvas) {
  SDL_Window& window = windowed_->Window().Window();
  int width = 0;
  int height = 0;
  SDL_GetWindowMinimumSize(&window, &width, &height);
  EXPECT_EQ(width, kMinimumSize.x);
  EXPECT_EQ(height, kMinimumSize.y);
  // One very narrow and one very flat size, so that width and height are each pushed below the
  // minimum.
  for (const SDL_Point& asked : {SDL_Point{100, 600}, SDL_Point{2000, 300}}) {
    SDL_SetWindowSize(&window, asked.x, asked.y);
    SDL_GetWindowSize(&window, &width, &height);
    EXPECT_GE(width, kMinimumSize.x) << asked.x << "x" << asked.y;
    EXPECT_GE(height, kMinimumSize.y) << asked.x << "x" << asked.y;
    EXPECT_GE(windowed_->Window().View().scale, 0.5F) << "every text at least half its size";
  }
}

}  // namespace
}  // namespace homeward
