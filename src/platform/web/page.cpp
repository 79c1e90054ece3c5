/*
 * Carries the game's calls over to the page's JavaScript functions, which have C linkage and take
 * only plain C types. On the way out string views become null-terminated copies and bools become 0
 * or 1. On the way back, malloc'd buffers are copied into C++ objects and freed here, so no caller
 * handles raw memory. No state is kept on this side: what the entry calls begin, take and end
 * lives in the page.
 */
#include "platform/web/page.h"

#include <cstddef>
#include <cstdlib>
#include <memory>

extern "C" {
// Defined in tools/web/library.js. Strings handed back are allocated with malloc.
void homeward_entry_begin(int x, int y, int width, int height, const char* text, int selectAll);
void homeward_entry_focus();
void homeward_entry_wake(void (*wake)(void*), void* data);
void homeward_entry_end();
char* homeward_entry_take_text();
int homeward_entry_take_finished();
void homeward_entry_replace(const char* text);
int homeward_text_draws(unsigned codePoint);
int homeward_text_width(const char* text, int pixelSize, int bold);
unsigned char* homeward_text_draw(const char* text, int pixelSize, int bold, int* sizes);
char* homeward_store_refusal();
void homeward_store_flush();
void homeward_page_started(void* game);
void homeward_page_first_frame();
void homeward_page_sounding(int sounding);
void homeward_page_back();
void homeward_page_closed(const char* closed, const char* again);
void homeward_page_handed_over(const char* notice, const char* here);
void homeward_page_failure(const char* message);
}

namespace homeward::page {

namespace {

// Takes ownership of `text`. Null gives nothing, while an empty string gives an empty text, so
// callers can tell the two apart.
std::optional<std::string> Taken(char* text) {
  if (text == nullptr) return std::nullopt;
  // Owned before the copy is made, so the buffer is freed even if building the string throws.
  std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
  return std::string(owned.get());
}

}  // namespace

void BeginEntry(int x, int y, int width, int height, std::string_view text, bool selectAll) {
  // A view need not end in a null, hence the copy. It lives only until the call returns, so the
  // page has to read the text during the call; a null inside the text would end it early.
  homeward_entry_begin(x, y, width, height, std::string(text).c_str(), selectAll ? 1 : 0);
}

void FocusEntry() {
  homeward_entry_focus();
}

void SetWake(void (*wake)(void*), void* data) {
  // `data` is passed on untouched and not owned here, so the caller has to keep it alive for as
  // long as the page may call `wake`.
  homeward_entry_wake(wake, data);
}

void EndEntry() {
  homeward_entry_end();
}

std::optional<std::string> TakeEntryText() {
  return Taken(homeward_entry_take_text());
}

bool TakeEntryFinished() {
  return homeward_entry_take_finished() != 0;
}

void ReplaceEntryText(std::string_view text) {
  homeward_entry_replace(std::string(text).c_str());
}

bool HostDraws(char32_t character) {
  return homeward_text_draws(static_cast<unsigned>(character)) != 0;
}

int TextWidth(std::string_view text, int pixelSize, bool bold) {
  return homeward_text_width(std::string(text).c_str(), pixelSize, bold ? 1 : 0);
}

DrawnText DrawText(std::string_view text, int pixelSize, bool bold) {
  int sizes[3] = {0, 0, 0};  // width, height, ascent
  // The call fills `sizes` as well as returning the pixels, so they are read only after it. The
  // buffer is freed on each way out.
  std::unique_ptr<unsigned char, decltype(&std::free)> pixels(
      homeward_text_draw(std::string(text).c_str(), pixelSize, bold ? 1 : 0, sizes), &std::free);
  DrawnText drawn;
  // With no pixels or an empty area the sizes are not copied, so a caller never sees dimensions
  // without the bytes behind them.
  if (!pixels || sizes[0] <= 0 || sizes[1] <= 0) return drawn;
  drawn.width = sizes[0];
  drawn.height = sizes[1];
  drawn.ascent = sizes[2];
  // Four bytes a pixel, rows packed without padding: 10 by 4 pixels take 160 bytes. Widening
  // before multiplying keeps the product out of int arithmetic.
  const size_t bytes = static_cast<size_t>(drawn.width) * static_cast<size_t>(drawn.height) * 4;
  drawn.pixels.assign(pixels.get(), pixels.get() + bytes);
  return drawn;
}

std::optional<std::string> StoreRefusal() {
  return Taken(homeward_store_refusal());
}

void FlushStore() {
  homeward_store_flush();
}

void GameStarted(void* game) {
  homeward_page_started(game);
}

void FirstFrameDrawn() {
  homeward_page_first_frame();
}

void SetSounding(bool sounding) {
  homeward_page_sounding(sounding ? 1 : 0);
}

void GoBack() {
  homeward_page_back();
}

void ShowClosed(std::string_view closed, std::string_view again) {
  homeward_page_closed(std::string(closed).c_str(), std::string(again).c_str());
}

void ShowHandedOver(std::string_view notice, std::string_view here) {
  homeward_page_handed_over(std::string(notice).c_str(), std::string(here).c_str());
}

void ShowFailure(std::string_view message) {
  homeward_page_failure(std::string(message).c_str());
}

}  // namespace homeward::page
