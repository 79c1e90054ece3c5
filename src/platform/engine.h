#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/animation_clip.h"
#include "platform/audio_output.h"
#include "platform/behaviour.h"
#include "platform/change_tracker.h"
#include "platform/content_catalogue.h"
#include "platform/game_clock.h"
#include "platform/game_object.h"
#include "platform/object_ref.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/sequence.h"
#include "platform/services.h"
#include "platform/store/preference_store.h"
#include "platform/store/tracing_preference_store.h"
#include "platform/system_language.h"
#include "platform/trace.h"

namespace homeward {

// What the trace and the dumps show in place of a secret preference's value.
inline constexpr std::string_view kSecretValue = "(kept secret)";

// What a backend hands the engine: the services it provides for the run.
struct EngineSetup {
  Resources& resources;
  PreferenceStore& prefs;
  SystemLanguageSource& language;
  AudioOutput& audio;
  TraceSink& trace;
  std::function<void(std::string_view)> log;
  std::uint64_t seed = 1;
  // Where development detail goes that nobody needs to see by default; nowhere when empty.
  std::function<void(std::string_view)> debugLog;
  // Where the game lives in a browser page: quitting would leave a dead page, so the first
  // screen's back key goes back in the page's history instead (see LeavePage).
  bool inPage = false;
};

// The keys that move a choice over what a screen offers and take the chosen one: Tab and the
// arrows go to the next or the previous choice, Enter takes it. Backends hand them on only when
// no button or text field answered the key itself.
enum class NavigationKey : std::uint8_t { Next, Previous, Take };

// The engine core shared by both backends: the loaded screen and the objects that survive
// screen loads, the game clock and its sequences, input of the current frame, and the services.
// The backend owns the loop and calls Frame once per frame; everything else happens inside.
//
// Frame order: behaviours' Start for a new screen, input, fixed steps due, every-frame hooks
// and animators, due sequences, end-of-frame destruction and screen load.
class Engine {
 public:
  explicit Engine(EngineSetup setup);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  [[nodiscard]] BehaviourRegistry& Registry() { return registry_; }
  [[nodiscard]] ObjectRegistry& Objects() { return objects_; }

  // Screens by name and index, as assets/layouts/screens.xml lists them.
  [[nodiscard]] int ScreenCount() const { return static_cast<int>(screenLayouts_.size()); }
  // The index of the screen of that name, or -1.
  [[nodiscard]] int ScreenIndex(std::string_view name) const;
  // The layout file of a screen ("layouts/match.xml").
  [[nodiscard]] const std::string& ScreenLayout(int index) const {
    return screenLayouts_.at(static_cast<size_t>(index));
  }
  // Loads at the end of the current frame, as engines do.
  void LoadScreen(std::string_view name);
  void LoadScreen(int index);
  // Loads as above and tells the new screen which way in was asked for ("rules": a page of its
  // own to open on), for as long as it is shown.
  void LoadScreen(std::string_view name, std::string entry);
  // The way in that the screen shown was loaded with; empty for the screen's usual face.
  [[nodiscard]] const std::string& ScreenEntry() const { return screenEntry_; }
  // Loads at once; the backends use it for the first screen. Throws LayoutError.
  void LoadScreenNow(std::string_view name);
  void LoadScreenNow(int index);
  [[nodiscard]] int CurrentScreen() const { return currentScreen_; }
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& ScreenRoots() const {
    return screenRoots_;
  }
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& Survivors() const {
    return survivors_;
  }

  // One frame of `seconds`, after `idleSeconds` in which the backend slept because nothing could
  // change (see GameClock::BeginFrame).
  void Frame(double seconds, double idleSeconds = 0.0);

  // Whether the picture changed and what the coming frames can bring.
  [[nodiscard]] ChangeTracker& Changes() { return changes_; }
  // Real seconds until the earliest waiting sequence is due; nothing when none waits or the
  // clock stands still.
  [[nodiscard]] std::optional<double> SecondsToNextDeadline() const;

  // Depth first through the objects that survive screen loads, then through the screen,
  // passing over objects that are to be destroyed at the end of this frame.
  [[nodiscard]] ObjectRef Find(std::string_view name) const;
  // The first behaviour of that type on the screen or among the survivors.
  [[nodiscard]] Behaviour* FindBehaviour(std::string_view type) const;
  [[nodiscard]] Behaviour* FindDumpable(std::string_view dumpName) const;
  // Resolves "Canvas/Board/Dice/P1" from the screen roots (or the survivors).
  [[nodiscard]] GameObject* FindPath(std::string_view path) const;
  [[nodiscard]] ObjectRef Instantiate(const GameObject& original, GameObject& parent);
  // Takes effect at the end of the frame.
  void Destroy(const ObjectRef& object);
  void DontDestroyOnLoad(GameObject& object);

  [[nodiscard]] GameClock& Clock() { return clock_; }
  [[nodiscard]] const GameClock& Clock() const { return clock_; }
  void SetTimeScale(float scale);
  [[nodiscard]] Scheduler& Sequences() { return scheduler_; }
  void StartSequence(Sequence sequence, Behaviour* owner);

  void QueueTap(const ObjectRef& target);
  void QueueBack() { backQueued_ = true; }
  void QueueFocus(bool hasFocus) { focusQueue_.push_back(hasFocus); }
  // The field's whole text as typed; what runs past its limit is cut and refused.
  void QueueText(const ObjectRef& field, std::string text);
  // The backend kept typed characters out of the field (ones no font draws, or past its limit).
  void QueueRefusal(const ObjectRef& field, TextRefusal why);
  // True in the frame in which the back key went down.
  [[nodiscard]] bool BackKeyDown() const { return backDown_; }
  // A navigation key goes down in the next frame; the keyboard is then in use.
  void QueueKey(NavigationKey key);
  // True in the frame in which the key went down.
  [[nodiscard]] bool KeyDown(NavigationKey key) const;
  // Whether the player is on the keyboard: from a key press until the next tap or click. What a
  // screen shows only for the keyboard (the keys' numbers, a focus) follows it.
  [[nodiscard]] bool KeyboardInUse() const { return keyboardInUse_; }
  // Said by the backend on every key press (true) and every press of a finger or the mouse.
  void QueueKeyboardUse(bool inUse) { keyboardUseQueued_ = inUse; }

  [[nodiscard]] PreferenceStore& Prefs() { return prefs_; }
  [[nodiscard]] Random& Rand() { return random_; }
  [[nodiscard]] const Resources& Assets() const { return resources_; }
  // The sprites and clips of the content folder, listed on first use.
  [[nodiscard]] const ContentCatalogue& Content();
  [[nodiscard]] AudioOutput& Audio() { return audio_; }
  [[nodiscard]] AnimationLibrary& Animations() { return animations_; }
  [[nodiscard]] SystemLanguageSource& Language() { return language_; }
  [[nodiscard]] std::uint32_t NextAudioId() { return ++lastAudioId_; }

  void Quit();
  [[nodiscard]] bool QuitRequested() const { return quit_; }
  // Whether the game lives in a browser page, where quitting means nothing.
  [[nodiscard]] bool InPage() const { return inPage_; }
  // In a page: the game is to be left as a page is, back in the browser's history. The host
  // does it after the frame; it happens only where there is somewhere to go back to.
  void LeavePage();
  // True once after LeavePage, for the host.
  [[nodiscard]] bool TakeLeavePage() { return std::exchange(leavePage_, false); }
  // The backend's word that the application is being closed from outside (the window's close
  // button, a signal): every shown behaviour hears it once, and the run is then to end.
  void ApplicationClosing();

  [[nodiscard]] bool Tracing() const { return trace_.Enabled(); }
  void Trace(std::string_view kind, nlohmann::json fields);
  void Log(std::string_view line);
  // A line of development detail: traced, and left to the platform's debug log.
  void LogDebug(std::string_view line);

  // Behaviours call these as they are created and destroyed with their objects.
  void Adopt(Behaviour& behaviour);
  void Forget(GameObject& object);

 private:
  struct PendingTap {
    ObjectRef target;
  };
  // New text for a field, or the word that it took less than was typed, or both.
  struct PendingText {
    ObjectRef field;
    std::optional<std::string> text;
    std::optional<TextRefusal> refusal;
  };

  void ReadScreenTable();
  void LoadScreenAt(int index, std::string entry);
  void UnloadScreen();
  void RunStarts();
  void ProcessInput();
  void UpdateAnimators(GameObject& object, float deltaTime);
  void FlushDestroyed();
  template <class Hook>
  void ForEachBehaviour(Hook&& hook);

  Resources& resources_;
  TracingPreferenceStore prefs_;
  SystemLanguageSource& language_;
  AudioOutput& audio_;
  TraceSink& trace_;
  std::function<void(std::string_view)> log_;
  std::function<void(std::string_view)> debugLog_;
  Random random_;
  Services services_;
  ServicesScope servicesScope_;

  BehaviourRegistry registry_;
  ObjectRegistry objects_;
  AnimationLibrary animations_;
  std::optional<ContentCatalogue> content_;
  GameClock clock_;
  Scheduler scheduler_;
  ChangeTracker changes_;

  std::vector<std::string> screenNames_;
  std::vector<std::string> screenLayouts_;
  std::vector<std::unique_ptr<GameObject>> screenRoots_;
  std::vector<std::unique_ptr<GameObject>> survivors_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Behaviour*> awaitingStart_;
  std::vector<ObjectRef> destroyQueue_;
  std::vector<PendingTap> tapQueue_;
  std::vector<PendingText> textQueue_;
  std::vector<bool> focusQueue_;
  int currentScreen_ = -1;
  int pendingScreen_ = -1;
  std::string pendingEntry_;
  std::string screenEntry_;
  bool backQueued_ = false;
  bool backDown_ = false;
  std::uint8_t keysQueued_ = 0;
  std::uint8_t keysDown_ = 0;
  std::optional<bool> keyboardUseQueued_;
  bool keyboardInUse_ = false;
  bool inPage_ = false;
  bool leavePage_ = false;
  bool quit_ = false;
  bool closing_ = false;
  bool unloading_ = false;
  std::uint32_t lastAudioId_ = 0;
};

}  // namespace homeward
