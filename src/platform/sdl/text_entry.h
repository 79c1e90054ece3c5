#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace homeward {

// Where a player's typing comes from while a text field is edited. On the desktop it is SDL's
// text input: typed characters arrive as events, which the input router applies itself. In a
// browser it is a hidden HTML input element, the only thing that opens a phone's on-screen
// keyboard; its whole value is read back every frame. One implementation is linked into each
// build. Owned by the input router.
class TextEntry {
 public:
  // `fieldAt` says whether a press or release lands on a tappable text field. A browser opens
  // its keyboard only from inside the tap's own event handler, so it asks while the event is
  // being queued, before the game has seen it.
  explicit TextEntry(std::function<bool(const SDL_Event&)> fieldAt);
  TextEntry(const TextEntry&) = delete;
  TextEntry& operator=(const TextEntry&) = delete;
  ~TextEntry();

  // Typing starts into a field showing `text`, at `area` (window points); with `selectAll` the
  // text is selected, so that what is typed replaces it.
  void Begin(const SDL_Rect& area, std::string_view text, bool selectAll);
  void End();
  // The field's whole text as typed since the last call; nothing when it has not changed or
  // when typing arrives as events.
  [[nodiscard]] std::optional<std::string> TakeText();
  // True once after the player ended the typing on the entry's side (the keyboard's Enter or
  // done key, or its closing).
  [[nodiscard]] bool TakeFinished();
  // The field took less than was typed (its length limit): the entry shows what it kept.
  void Replace(std::string_view text);

 private:
  // What the implementation keeps; complete only in its own source file.
  struct Host;
  std::unique_ptr<Host> host_;
};

}  // namespace homeward
