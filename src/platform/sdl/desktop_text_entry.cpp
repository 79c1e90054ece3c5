#include "platform/sdl/text_entry.h"

namespace homeward {

// On the desktop SDL delivers typing as text and key events; nothing is read back, so nothing is
// kept either.
struct TextEntry::Host {};

TextEntry::TextEntry(std::function<bool(const SDL_Event&)> /*fieldAt*/) {}

TextEntry::~TextEntry() = default;

void TextEntry::Begin(const SDL_Rect& area, std::string_view /*text*/, bool /*selectAll*/) {
  // Where an input method puts its candidate list: just under the field.
  SDL_SetTextInputRect(&area);
  SDL_StartTextInput();
}

void TextEntry::End() {
  SDL_StopTextInput();
}

std::optional<std::string> TextEntry::TakeText() {
  return std::nullopt;
}

bool TextEntry::TakeFinished() {
  return false;
}

void TextEntry::Replace(std::string_view /*text*/) {}

}  // namespace homeward
