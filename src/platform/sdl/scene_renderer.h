#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/sdl/canvas_view.h"
#include "platform/sdl/scene_walk.h"
#include "platform/sdl/sprite_cache.h"
#include "platform/sdl/text_cache.h"

namespace homeward {

class GameObject;

// What the renderer needs to know about a text field being typed into.
struct EditingField {
  const GameObject* field = nullptr;
  bool caretShown = false;
  // The whole text is selected: what is typed next replaces it.
  bool selectedAll = false;

  friend bool operator==(const EditingField&, const EditingField&) = default;
};

// The button under the mouse and the one held down, for their hover and pressed looks.
struct PointerLook {
  const GameObject* hovered = nullptr;
  const GameObject* pressed = nullptr;

  friend bool operator==(const PointerLook&, const PointerLook&) = default;
};

// Draws one frame of the scene into the window's renderer: every item in draw order with its
// picture, its label and its field text, inside the letterboxed canvas, the layout's background
// and blackouts spread over the whole window; a button under the mouse is lit and one held down
// is darker. Owns the sprite and text
// caches, whose textures belong to the renderer it was given and die with it.
class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer& renderer, const SpriteSources& sprites, Fonts& fonts,
                std::function<void(std::string_view)> log);

  void Draw(const std::vector<DrawItem>& items, const CanvasView& view, EditingField editing,
            PointerLook pointer = {});
  // Where the last Draw copied a texture, in drawable pixels, in the order it did.
  [[nodiscard]] const std::vector<SDL_FRect>& LastCopies() const { return copies_; }

 private:
  struct PixelRect {
    float x;
    float y;
    float w;
    float h;
  };

  // Where an item's picture goes: its top left in pixels and the size it is rasterised at.
  struct ImagePlace {
    float x;
    float y;
    float width;
    float height;
  };

  [[nodiscard]] static PixelRect RectOf(const DrawItem& item, const CanvasView& view);
  // Nothing when the item shows no picture.
  [[nodiscard]] std::optional<ImagePlace> PlaceImage(const DrawItem& item, const PixelRect& rect,
                                                     const CanvasView& view) const;
  void DrawImage(const DrawItem& item, const PixelRect& rect, const CanvasView& view,
                 const PointerLook& pointer);
  void DrawLabel(const DrawItem& item, const PixelRect& rect, const CanvasView& view);
  void DrawField(const DrawItem& item, const PixelRect& rect, const CanvasView& view,
                 const EditingField& editing);
  // Copies a texture with its top left at (x, y), scaled, tinted and faded; or adds it onto
  // what is there, to light it.
  void Blit(const CachedTexture& texture, float x, float y, float scaleX, float scaleY, Color tint,
            SDL_BlendMode mode = SDL_BLENDMODE_BLEND);

  SDL_Renderer* renderer_;
  const SpriteSources* sources_;
  SpriteCache sprites_;
  TextCache texts_;
  SDL_Rect canvasClip_{};
  std::vector<SDL_FRect> copies_;
  std::vector<SpriteSize> wanted_;
};

}  // namespace homeward
