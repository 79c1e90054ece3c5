#include "platform/web/page_frames.h"

#include <SDL_mixer.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <cmath>
#include <utility>

#include "platform/sdl/wake_event.h"
#include "platform/web/page.h"

namespace homeward {

namespace {

bool PageHidden() {
  EmscriptenVisibilityChangeEvent status{};
  return emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS &&
         status.hidden != 0;
}

}  // namespace

PageFrames::PageFrames() : hidden_(PageHidden()), hiddenSinceFrame_(hidden_) {
  SDL_AddEventWatch(&PageFrames::Watch, this);
  page::SetWake(&PageFrames::Wake, this);
  Mix_ChannelFinished(&PageFrames::ClipEnded);
}

PageFrames::~PageFrames() {
  Mix_ChannelFinished(nullptr);
  page::SetWake(nullptr, nullptr);
  SDL_DelEventWatch(&PageFrames::Watch, this);
  CancelTimer();
}

bool PageFrames::FrameBegins() {
  // Whatever woke the loop, the timer has had its say.
  CancelTimer();
  asleep_ = false;
  const bool sleptInSight = std::exchange(slept_, false) && !hiddenSinceFrame_;
  hiddenSinceFrame_ = hidden_;
  return sleptInSight;
}

bool PageFrames::FrameEnds(Motion motion, std::optional<double> secondsToChange) {
  if (motion == Motion::Moving) return false;
  // An event that came during the frame, after its events were read, is the next frame's.
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return false;
  // Timers wake in whole milliseconds; waking a little late lands past the deadline.
  const double milliseconds = secondsToChange ? std::ceil(*secondsToChange * 1000.0) : -1.0;
  if (milliseconds == 0.0) return false;
  emscripten_pause_main_loop();
  asleep_ = true;
  slept_ = true;
  if (milliseconds > 0.0 && !hidden_) {
    timer_ = emscripten_set_timeout(&PageFrames::Wake, milliseconds, this);
  }
  return true;
}

int PageFrames::Watch(void* self, SDL_Event* event) {
  auto& frames = *static_cast<PageFrames*>(self);
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_HIDDEN) {
    // Nothing more until the page is shown again; a running loop stops by itself, since the
    // browser draws no animation frames for a hidden page.
    frames.hidden_ = true;
    frames.hiddenSinceFrame_ = true;
    frames.CancelTimer();
    return 1;
  }
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SHOWN) {
    frames.hidden_ = false;
  }
  frames.Resume();
  return 1;
}

void PageFrames::ClipEnded(int /*channel*/) {
  PushWakeEvent();
}

void PageFrames::Wake(void* self) {
  auto& frames = *static_cast<PageFrames*>(self);
  frames.timer_ = 0;
  frames.Resume();
}

void PageFrames::Resume() {
  if (!asleep_) return;
  asleep_ = false;
  CancelTimer();
  emscripten_resume_main_loop();
}

void PageFrames::CancelTimer() {
  if (timer_ == 0) return;
  emscripten_clear_timeout(timer_);
  timer_ = 0;
}

}  // namespace homeward
