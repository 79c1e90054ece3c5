#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/object_ref.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/scene_walk.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/text_entry.h"

namespace homeward {

class Engine;

// Turns SDL events into what the engine understands: a press and release on the same tappable
// object is a tap on it (a text field is focused instead, for typing), Escape and the Android
// back key are the back key, window focus changes reach the behaviours, and typing edits the
// focused field with what some font can draw. On a keyboard, Enter, Space and 1 to 4 tap the
// button the layout bound to that key, as long as a tap at its centre would reach it (nothing
// under a dialog answers); Tab and Shift+Tab move between the text fields, Enter ends the
// typing; a tap or Tab into a field with text selects it all, and so does Ctrl+A; what a field
// does not take (past its limit, or what no font draws) is reported to it; F11 and Alt+Enter
// switch the window between fullscreen and windowed. Where no text field is there to go to,
// Tab, Shift+Tab and the arrows reach the screen as navigation keys, and so does an Enter that
// no button answers; every key press puts the keyboard in use for the screens, and every press
// of a finger or the mouse takes it out of use. It also keeps
// what the mouse is over and what is held down, for the buttons' looks and the mouse cursor
// (a hand over a button, a text cursor over a field). Owned by the game loop; it holds
// objects only through handles.
class InputRouter {
 public:
  // `drawable` tells the characters some font can draw; a text field takes no others.
  InputRouter(
      Engine& engine, GameWindow& window,
      std::function<bool(char32_t)> drawable = [](char32_t) { return true; });

  // Call before the events of a frame: what is under the pointer is worked out again.
  void BeginEvents();
  void Handle(const SDL_Event& event);
  // Call after the engine's frame: the typed text has landed, and a field that went away,
  // hid or stopped being tappable is no longer typed into.
  void AfterFrame();

  [[nodiscard]] bool CloseRequested() const { return closeRequested_; }
  // The field being typed into, for drawing its caret; good until the next engine frame.
  [[nodiscard]] EditingField Editing() const;
  // The button under the mouse and the one held down, worked out again when the pointer moved
  // or `sceneChanged` says things may have moved under it; good until the next engine frame.
  [[nodiscard]] PointerLook Look(bool sceneChanged);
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
  enum class Cursor { Arrow, Hand, Text };

  void PointerDown(SDL_FingerID pointer, SDL_FPoint pixels);
  void PointerUp(SDL_FingerID pointer, SDL_FPoint pixels);
  [[nodiscard]] ObjectRef TargetAt(SDL_FPoint pixels);
  // The walked scene of this frame, for hit tests.
  [[nodiscard]] const std::vector<DrawItem>& Items();
  void Key(const SDL_KeyboardEvent& key);
  // Whether a button took the key.
  bool PressShortcut(ShortcutKey key);
  // Whether there was a field to go to.
  bool MoveBetweenFields(bool backwards);
  void Typed(const char* text);
  // `selectAll`: the field's text, if it has any, is selected, as a tap or Tab into it does.
  void StartEditing(const GameObject& field, bool selectAll);
  void StopEditing();
  [[nodiscard]] GameObject* EditedField() const;
  void SetFieldText(std::string text);
  void ShowCursor(Cursor cursor);

  Engine& engine_;
  GameWindow& window_;
  std::function<bool(char32_t)> drawable_;
  SceneWalk walk_;
  std::vector<DrawItem> items_;
  bool itemsCurrent_ = false;
  std::unordered_map<SDL_FingerID, Press> presses_;
  ObjectRef editing_;
  Uint64 editingSince_ = 0;
  // The edited field's whole text is selected: typing replaces it and Backspace clears it.
  bool selectedAll_ = false;
  // The field's text with this frame's edits, which the engine applies in its next frame.
  std::optional<std::string> editedText_;
  bool closeRequested_ = false;
  // Where the mouse is, in drawable pixels; nothing while it is outside the window.
  std::optional<SDL_FPoint> mouse_;
  bool lookStale_ = true;
  ObjectRef hovered_;
  ObjectRef pressed_;
  Cursor cursor_ = Cursor::Arrow;
  CursorPtr hand_;
  CursorPtr text_;
  TextEntry entry_;
};

}  // namespace homeward
