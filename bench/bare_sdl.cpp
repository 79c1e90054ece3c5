// The yardsticks the game is measured against: the least an SDL program does to show a window.
// By default it is the floor: it starts SDL's video and audio, opens a window of the game's size
// with a renderer like the game's, presents one frame and quits. With --libraries it also starts
// what the game's libraries need (SDL_image, SDL_ttf, SDL_mixer with an open audio device). With
// a draw list that the game wrote (--draws) its first frame copies one texture into each of its
// rectangles, so that it draws as many sprites, as large, as the game's screen. It can then sleep
// in an event wait (--idle) or redraw that frame at the display rate (--redraw).
//
// usage: bare_sdl [--libraries] [--frame-log] [--draws FILE] [--idle SECONDS | --redraw SECONDS]
//   --frame-log prints "present NANOSECONDS" (the monotonic clock) after every present, as the
//   game's option of that name does.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Options {
  bool libraries = false;
  bool frameLog = false;
  double idleSeconds = 0.0;
  double redrawSeconds = 0.0;
  std::string draws;
};

int Fail(const char* what) {
  std::fprintf(stderr, "bare_sdl: %s: %s\n", what, SDL_GetError());
  return 1;
}

bool ReadSeconds(std::string_view text, double& seconds) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  return error == std::errc() && end == text.data() + text.size() && seconds > 0.0;
}

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--libraries") {
      options.libraries = true;
    } else if (option == "--frame-log") {
      options.frameLog = true;
    } else if (i + 1 < argc && option == "--idle") {
      if (!ReadSeconds(argv[++i], options.idleSeconds)) return false;
    } else if (i + 1 < argc && option == "--redraw") {
      if (!ReadSeconds(argv[++i], options.redrawSeconds)) return false;
    } else if (i + 1 < argc && option == "--draws") {
      options.draws = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

// The game's window: portrait, at 85 % of the usable display height, never above the canvas.
SDL_Point WindowSize() {
  constexpr float kWidth = 720.0F;
  constexpr float kHeight = 1280.0F;
  SDL_Rect usable{0, 0, 0, 0};
  int height = static_cast<int>(kHeight) * 3 / 4;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
    height =
        std::min({static_cast<int>(static_cast<float>(usable.h) * 0.85F), static_cast<int>(kHeight),
                  static_cast<int>(static_cast<float>(usable.w) * 0.85F * kHeight / kWidth)});
  }
  height = std::max(height, 320);
  return {static_cast<int>(std::lround(static_cast<float>(height) * kWidth / kHeight)), height};
}

void LogPresent(const Options& options) {
  if (!options.frameLog) return;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  std::printf(
      "present %lld\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  std::fflush(stdout);
}

// One white, half-transparent texture per rectangle of the draw list, at its size.
std::vector<std::pair<SDL_Texture*, SDL_FRect>> LoadDraws(SDL_Renderer& renderer,
                                                          const std::string& file) {
  std::vector<std::pair<SDL_Texture*, SDL_FRect>> draws;
  std::ifstream in(file);
  SDL_FRect rect{};
  while (in >> rect.x >> rect.y >> rect.w >> rect.h) {
    const int w = std::max(1, static_cast<int>(std::lround(rect.w)));
    const int h = std::max(1, static_cast<int>(std::lround(rect.h)));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) continue;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 128));
    SDL_Texture* texture = SDL_CreateTextureFromSurface(&renderer, surface);
    SDL_FreeSurface(surface);
    if (texture == nullptr) continue;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    draws.emplace_back(texture, rect);
  }
  return draws;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: bare_sdl [--libraries] [--frame-log] [--draws FILE] "
                 "[--idle SECONDS | --redraw SECONDS]\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return Fail("SDL_Init");
  bool audio = false;
  if (options.libraries) {
    IMG_Init(IMG_INIT_PNG);
    if (TTF_Init() != 0) return Fail("TTF_Init");
    Mix_Init(MIX_INIT_OGG);
    audio = Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
  }

  const SDL_Point size = WindowSize();
  SDL_Window* window =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) return Fail("SDL_CreateWindow");
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) return Fail("SDL_CreateRenderer");
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  const auto draws = LoadDraws(*renderer, options.draws);
  SDL_RenderClear(renderer);
  for (const auto& [texture, rect] : draws) SDL_RenderCopyF(renderer, texture, nullptr, &rect);
  SDL_RenderPresent(renderer);
  LogPresent(options);

  const Uint64 frequency = SDL_GetPerformanceFrequency();
  const Uint64 start = SDL_GetPerformanceCounter();
  if (options.idleSeconds > 0.0) {
    const auto end =
        start + static_cast<Uint64>(options.idleSeconds * static_cast<double>(frequency));
    for (Uint64 now = start; now < end; now = SDL_GetPerformanceCounter()) {
      SDL_Event event;
      SDL_WaitEventTimeout(&event, static_cast<int>((end - now) * 1000 / frequency) + 1);
      while (SDL_PollEvent(&event) != 0) {
      }
    }
  }
  if (options.redrawSeconds > 0.0) {
    const Uint64 period = frequency / 60;
    const auto end =
        start + static_cast<Uint64>(options.redrawSeconds * static_cast<double>(frequency));
    for (Uint64 frame = SDL_GetPerformanceCounter(); frame < end;
         frame = SDL_GetPerformanceCounter()) {
      SDL_Event event;
      while (SDL_PollEvent(&event) != 0) {
      }
      SDL_RenderClear(renderer);
      for (const auto& [texture, rect] : draws) SDL_RenderCopyF(renderer, texture, nullptr, &rect);
      SDL_RenderPresent(renderer);
      LogPresent(options);
      const Uint64 elapsed = SDL_GetPerformanceCounter() - frame;
      if (elapsed < period) SDL_Delay(static_cast<Uint32>((period - elapsed) * 1000 / frequency));
    }
  }
  for (const auto& draw : draws) SDL_DestroyTexture(draw.first);

  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  if (options.libraries) {
    if (audio) Mix_CloseAudio();
    Mix_Quit();
    TTF_Quit();
    IMG_Quit();
  }
  SDL_Quit();
  return 0;
}
