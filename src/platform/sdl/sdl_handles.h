/*
 * Each alias pairs std::unique_ptr with a deleter that calls SDL's own release function, so a
 * handle can be moved but not copied, and a null one releases nothing.
 */
#pragma once

#include <SDL.h>

#include <memory>

namespace homeward {

// Owning handles for the SDL objects the backend makes and drops on its own.

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct TextureDeleter {
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// SDL_DestroyRenderer also frees the renderer's textures, so each TexturePtr has to be gone before
// its renderer is.
struct RendererDeleter {
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

struct CursorDeleter {
  void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
};
using CursorPtr = std::unique_ptr<SDL_Cursor, CursorDeleter>;

}  // namespace homeward
