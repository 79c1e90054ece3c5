// The least an SDL game of this kind does in a page, as the yardstick for the browser build's
// start-up: what bench/bare_sdl.cpp does on the desktop (video and audio, a renderer, SDL_image,
// SDL_ttf with the bundled font, SDL_mixer, the board sprite drawn), with the browser calling
// the frame. It marks its first frame the way the game's page does, and loads the same data
// file, so both pages download as much before they can draw.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>

namespace {

struct Bare {
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* board = nullptr;
  bool drawn = false;
};

void Frame(void* data) {
  Bare& bare = *static_cast<Bare*>(data);
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
  }
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(bare.renderer, &width, &height);
  const float scale =
      std::min(static_cast<float>(width) / 720.0F, static_cast<float>(height) / 1280.0F);
  SDL_SetRenderDrawColor(bare.renderer, 0, 0, 0, 255);
  SDL_RenderClear(bare.renderer);
  const SDL_FRect spot{30 * scale, 310 * scale, 660 * scale, 660 * scale};
  SDL_RenderCopyF(bare.renderer, bare.board, nullptr, &spot);
  SDL_RenderPresent(bare.renderer);
  if (!bare.drawn) {
    bare.drawn = true;
    EM_ASM(performance.mark('homeward-first-frame'));
  }
}

int Fail(const char* what) {
  std::fprintf(stderr, "bare_web: %s: %s\n", what, SDL_GetError());
  return 1;
}

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return Fail("SDL_Init");
  if (TTF_Init() != 0) return Fail("TTF_Init");
  if (TTF_OpenFont("/fonts/DejaVuSans.ttf", 32) == nullptr) return Fail("TTF_OpenFont");
  Mix_Init(MIX_INIT_OGG);
  Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                        960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) return Fail("SDL_CreateWindow");
  // Owned by the page's frame loop for the life of the page.
  auto* bare = new Bare;
  bare->renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (bare->renderer == nullptr) return Fail("SDL_CreateRenderer");
  bare->board = IMG_LoadTexture(bare->renderer, "/assets/sprites/board.svg");
  if (bare->board == nullptr) return Fail("IMG_LoadTexture");
  emscripten_set_main_loop_arg(&Frame, bare, 0, 0);
  return 0;
}
