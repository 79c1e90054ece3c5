// The least an SDL game of this kind does, as the yardstick for the game's own start-up and
// frame cost: it starts video and audio, a renderer with vsync, SDL_image, SDL_ttf with one
// font found through fontconfig and SDL_mixer, then presents frames of textured quads at the
// display rate.
//
// usage: bare_sdl SPRITE_FOLDER [--frames N] [--quads N]
//   draws the board sprite and N-1 token sprites on it (default 1 quad: the board), and quits
//   after N frames (default 1)

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

std::string FontFile() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcChar8* file = nullptr;
  std::string path;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    path = reinterpret_cast<const char*>(file);
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return path;
}

int Fail(const char* what) {
  std::fprintf(stderr, "bare_sdl: %s: %s\n", what, SDL_GetError());
  return 1;
}

bool ReadCount(std::string_view text, long long& count) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  return error == std::errc() && end == text.data() + text.size() && count > 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bare_sdl SPRITE_FOLDER [--frames N] [--quads N]\n");
    return 2;
  }
  const std::string sprites = argv[1];
  long long frames = 1;
  long long quads = 1;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    long long& target = option == "--frames" ? frames : quads;
    if ((option != "--frames" && option != "--quads") || !ReadCount(argv[i + 1], target)) {
      std::fprintf(stderr, "bare_sdl: bad option %s\n", argv[i]);
      return 2;
    }
  }

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return Fail("SDL_Init");
  IMG_Init(IMG_INIT_PNG);
  if (TTF_Init() != 0) return Fail("TTF_Init");
  TTF_Font* font = TTF_OpenFont(FontFile().c_str(), 32);
  if (font == nullptr) return Fail("TTF_OpenFont");
  Mix_Init(MIX_INIT_OGG);
  const bool audio = Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0;

  // The same window the game opens: portrait, at 85% of the usable display height.
  SDL_Rect usable{0, 0, 720, 1280};
  SDL_GetDisplayUsableBounds(0, &usable);
  const int height = std::min(1280, usable.h * 85 / 100);
  SDL_Window* window =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, height * 9 / 16,
                       height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) return Fail("SDL_CreateWindow");
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) return Fail("SDL_CreateRenderer");
  int width = 0;
  int pixelsHigh = 0;
  SDL_GetRendererOutputSize(renderer, &width, &pixelsHigh);
  const float scale = std::min(width / 720.0F, pixelsHigh / 1280.0F);

  SDL_Texture* board = IMG_LoadTexture(renderer, (sprites + "/board.svg").c_str());
  SDL_Texture* token = IMG_LoadTexture(renderer, (sprites + "/token_0.svg").c_str());
  if (board == nullptr || token == nullptr) return Fail("IMG_LoadTexture");

  const Uint64 period = SDL_GetPerformanceFrequency() / 60;
  for (long long frame = 0; frame < frames; ++frame) {
    const Uint64 start = SDL_GetPerformanceCounter();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_FRect boardSpot{30 * scale, 310 * scale, 660 * scale, 660 * scale};
    SDL_RenderCopyF(renderer, board, nullptr, &boardSpot);
    for (long long i = 1; i < quads; ++i) {
      const SDL_FRect spot{(60.0F + static_cast<float>(i % 4) * 150.0F) * scale,
                           (340.0F + static_cast<float>(i / 4) * 150.0F) * scale, 44 * scale,
                           44 * scale};
      SDL_RenderCopyF(renderer, token, nullptr, &spot);
    }
    SDL_RenderPresent(renderer);
    const Uint64 elapsed = SDL_GetPerformanceCounter() - start;
    if (elapsed < period) {
      SDL_Delay(static_cast<Uint32>((period - elapsed) * 1000 / SDL_GetPerformanceFrequency()));
    }
  }

  SDL_DestroyTexture(token);
  SDL_DestroyTexture(board);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  if (audio) Mix_CloseAudio();
  Mix_Quit();
  TTF_CloseFont(font);
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  return 0;
}
