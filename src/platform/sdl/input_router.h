#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/object_ref.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/scene_walk.h"
#include "platform/sdl/text_entry.h"

namespace homeward {

class Engine;

// Turns SDL events into what the engine understands: a press and release on the same tappable
// object is a tap on it (a text field is focused instead, for typing), Escape and the Android
// back key are the back key, window focus changes reach the behaviours, and typing edits the
// focused field. Owned by the game loop; it holds objects only through handles.
class InputRouter {
 public:
  InputRouter(Engine& engine, const GameWindow& window);

  // Call before the events of a frame: what is under the pointer is worked out again.
  void BeginEvents();
  void Handle(const SDL_Event& event);
  // Call after the engine's frame: the typed text has landed, and a field that went away,
  // hid or stopped being tappable is no longer typed into.
  void AfterFrame();

  [[nodiscard]] bool CloseRequested() const { return closeRequested_; }
  // The field being typed into, for drawing its caret; good until the next engine frame.
  [[nodiscard]] EditingField Editing() const;
  // Seconds until the caret of the field being typed into blinks; nothing when none is.
  [[nodiscard]] std::optional<double> SecondsToCaretBlink() const;

 private:
  struct Press {
    ObjectRef target;
  };
  struct Pointer {
    SDL_FingerID id;
    SDL_FPoint pixels;
    bool down;
  };

  // The pointer a press or release event is about; nothing for other events and for the copies
  // of touches that SDL makes as mouse events.
  [[nodiscard]] std::optional<Pointer> PointerOf(const SDL_Event& event) const;
  // Whether a press or release lands on a tappable text field; asked outside the frame.
  [[nodiscard]] bool FieldAt(const SDL_Event& event);
  void TakeEntryInput();

  void PointerDown(SDL_FingerID pointer, SDL_FPoint pixels);
  void PointerUp(SDL_FingerID pointer, SDL_FPoint pixels);
  [[nodiscard]] ObjectRef TargetAt(SDL_FPoint pixels);
  void Key(const SDL_KeyboardEvent& key);
  void Typed(const char* text);
  void StartEditing(const GameObject& field);
  void StopEditing();
  [[nodiscard]] GameObject* EditedField() const;
  void SetFieldText(std::string text);

  Engine& engine_;
  const GameWindow& window_;
  SceneWalk walk_;
  std::vector<DrawItem> items_;
  bool itemsCurrent_ = false;
  std::unordered_map<SDL_FingerID, Press> presses_;
  ObjectRef editing_;
  Uint64 editingSince_ = 0;
  // The field's text with this frame's edits, which the engine applies in its next frame.
  std::optional<std::string> editedText_;
  bool closeRequested_ = false;
  TextEntry entry_;
};

}  // namespace homeward
