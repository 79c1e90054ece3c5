/*
 * Queues a bare user event; SDL copies it from the stack.
 */
#include "platform/sdl/wake_event.h"

#include <SDL.h>

namespace homeward {

void PushWakeEvent() {
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  SDL_PushEvent(&event);
}

}  // namespace homeward
