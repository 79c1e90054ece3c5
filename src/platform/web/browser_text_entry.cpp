#include "platform/sdl/text_entry.h"
#include "platform/web/page.h"

namespace homeward {

// A phone opens its keyboard only for an input element focused from inside the tap's own event
// handler. SDL queues the tap from that handler, so a watch on the queue sees it in time and
// focuses the page's hidden input when the tap lands on a text field; the router starts the
// typing in its next frame as on the desktop, and reads the input's value back every frame.
struct TextEntry::Host {
  std::function<bool(const SDL_Event&)> fieldAt;

  static int Watch(void* data, SDL_Event* event) {
    const auto& host = *static_cast<const Host*>(data);
    if ((event->type == SDL_FINGERUP || event->type == SDL_MOUSEBUTTONUP) && host.fieldAt(*event)) {
      page::FocusEntry();
    }
    return 1;
  }
};

TextEntry::TextEntry(std::function<bool(const SDL_Event&)> fieldAt)
    : host_(std::make_unique<Host>(Host{std::move(fieldAt)})) {
  SDL_AddEventWatch(&Host::Watch, host_.get());
}

TextEntry::~TextEntry() {
  SDL_DelEventWatch(&Host::Watch, host_.get());
  page::EndEntry();
}

void TextEntry::Begin(const SDL_Rect& area, std::string_view text, bool selectAll) {
  page::BeginEntry(area.x, area.y, area.w, area.h, text, selectAll);
}

void TextEntry::End() {
  page::EndEntry();
}

std::optional<std::string> TextEntry::TakeText() {
  return page::TakeEntryText();
}

bool TextEntry::TakeFinished() {
  return page::TakeEntryFinished();
}

void TextEntry::Replace(std::string_view text) {
  page::ReplaceEntryText(text);
}

}  // namespace homeward
