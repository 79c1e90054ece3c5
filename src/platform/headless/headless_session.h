#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/headless/headless_audio.h"
#include "platform/headless/json_trace.h"
#include "platform/system_language.h"

namespace homeward {

struct HeadlessOptions {
  std::filesystem::path assets;
  // The SQLite preference database; a fresh in-memory store when empty.
  std::optional<std::filesystem::path> prefsFile;
  // A store the caller keeps (it outlives the session); wins over prefsFile.
  PreferenceStore* store = nullptr;
  std::uint64_t seed = 1;
  double frameTime = 1.0 / 60.0;
  std::ostream* traceOut = nullptr;
  bool keepTrace = false;
  std::function<void(BehaviourRegistry&)> registerBehaviours;
  // Plays the game as a browser page hosts it (see EngineSetup::inPage).
  bool inPage = false;
};

// One headless run of the game: no window and no sound, frames stepped by the caller with a
// fixed frame time, taps injected by selector, and every visible effect in the trace. Tests,
// the script driver, the soak run and the benchmarks all drive the game through this.
class HeadlessSession {
 public:
  explicit HeadlessSession(HeadlessOptions options);
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;
  ~HeadlessSession();

  [[nodiscard]] Engine& engine() { return *engine_; }
  [[nodiscard]] PreferenceStore& Prefs() { return engine_->Prefs(); }
  [[nodiscard]] FixedSystemLanguage& Language() { return language_; }
  [[nodiscard]] JsonTrace& Trace() { return trace_; }
  [[nodiscard]] const HeadlessAudio& Audio() const { return audio_; }
  [[nodiscard]] double FrameTime() const { return options_.frameTime; }

  // Throws LayoutError when the screen's layout is broken.
  void LoadScreen(std::string_view name);
  void LoadScreen(int index);
  void RunFrames(long long frames);
  // Called before every frame the session runs, for a driver that plays as a person would on
  // each frame (the online rooms' autoplay); none by default.
  void SetBeforeFrame(std::function<void()> hook) { beforeFrame_ = std::move(hook); }
  // Runs as many frames as `seconds` of frame time take, stopping early when the game quits.
  void RunSeconds(double seconds);

  // The object a selector names on this session's screen (see SelectObject).
  [[nodiscard]] GameObject* Select(std::string_view selector) const;
  // Taps as a player would: a hidden or untappable target is recorded as ignored. False when
  // the selector names no object.
  bool Tap(std::string_view selector);
  // A navigation key as the game hears it when no button took the key: Tab or an arrow (next,
  // previous), Enter (take).
  void Key(NavigationKey key);
  bool Type(std::string_view selector, std::string text);

  // "scene", "prefs" or the dump name of a behaviour; nothing when no such dump exists.
  [[nodiscard]] std::optional<nlohmann::json> Dump(std::string_view what) const;
  void RecordDump(std::string_view what, nlohmann::json value);

 private:
  HeadlessOptions options_;
  std::unique_ptr<PreferenceStore> ownStore_;
  PreferenceStore* prefs_;
  Resources resources_;
  FixedSystemLanguage language_;
  HeadlessAudio audio_;
  JsonTrace trace_;
  std::unique_ptr<Engine> engine_;
  std::function<void()> beforeFrame_;
};

// An object path from the screen root ("Canvas/Board/Dice/P1") or a behaviour field with an
// optional index and child path ("Game.diceButtons[2]", "Game.tokenParents[0]/1"), on the screen
// `engine` shows, whichever backend runs it. Nothing when the selector names no object.
[[nodiscard]] GameObject* SelectObject(Engine& engine, std::string_view selector);

// The scene as JSON: every object with its state and parts, children in order.
[[nodiscard]] nlohmann::json DumpObject(const GameObject& object);

}  // namespace homeward
