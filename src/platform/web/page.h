#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace homeward::page {

// The calls from the game into the page that hosts it in a browser (tools/web/library.js): the
// hidden input that opens a phone's keyboard, the browser's own text engine, the store's copy in
// IndexedDB and its hand-over to another tab, and what the page shows around the canvas. Only
// the browser build has them.

// The hidden input, placed over the field at `x`, `y`, `width`, `height` (CSS pixels) with
// `text` in it, selected with `selectAll`, takes the focus.
void BeginEntry(int x, int y, int width, int height, std::string_view text, bool selectAll);
// Takes the focus now, from inside a tap's event handler, where a phone opens its keyboard.
void FocusEntry();
// Whatever the player does in the hidden input (a letter, Enter, the keyboard going away) calls
// `wake` with `data` from then on; nullptr calls nothing.
void SetWake(void (*wake)(void*), void* data);
// Typing stops; the input gives the focus back once the frame is over, unless typing begins
// again in it (a tap from one field to the next).
void EndEntry();
// The input's text when it changed since the last call.
[[nodiscard]] std::optional<std::string> TakeEntryText();
// True once after the player pressed Enter or the keyboard went away.
[[nodiscard]] bool TakeEntryFinished();
void ReplaceEntryText(std::string_view text);

// Text in the browser's own fonts, for what the page's bundled ones lack.
// Whether the browser can draw `character` at all: anything but control characters, unassigned
// code points and lone surrogates.
[[nodiscard]] bool HostDraws(char32_t character);
// The width in pixels of `text` at `pixelSize` pixels per em, bold or not.
[[nodiscard]] int TextWidth(std::string_view text, int pixelSize, bool bold);
// `text` drawn white on transparent, as RGBA rows of `width` pixels, its baseline `ascent`
// pixels from the top; no pixels when the browser drew nothing.
struct DrawnText {
  std::vector<unsigned char> pixels;
  int width = 0;
  int height = 0;
  int ascent = 0;
};
[[nodiscard]] DrawnText DrawText(std::string_view text, int pixelSize, bool bold);

// Why the page could not give the game a lasting file system for its store, or nothing.
[[nodiscard]] std::optional<std::string> StoreRefusal();
// Copies the store's files to IndexedDB soon; calls made meanwhile are folded into one.
void FlushStore();

// The game runs on its store: the page keeps `game` to hand back to homeward_hand_over when
// another tab asks for the store.
void GameStarted(void* game);
// The first frame is on the canvas.
void FirstFrameDrawn();
// Whether the game sounds after this frame. A page that plays nothing has the browser stop its
// audio, which would otherwise mix silence without end, and starts it again with the next
// sound.
void SetSounding(bool sounding);
// The game is left as a page is: the browser goes back to where the player came from, once the
// store's copy is under way; where the game's page is the first one of its tab, nothing happens.
void GoBack();
// The game has quit: the page says so in `closed` and offers `again` to start it anew.
void ShowClosed(std::string_view closed, std::string_view again);
// The game has saved and ended for another tab to take the store: once its last copy has
// landed the page lets go of the store, says `notice` and offers `here` to take it back.
void ShowHandedOver(std::string_view notice, std::string_view here);
// The game cannot run on: the page shows `message` instead of the canvas.
void ShowFailure(std::string_view message);

}  // namespace homeward::page
