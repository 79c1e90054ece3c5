#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/sdl/canvas_view.h"
#include "platform/sdl/changed_area.h"
#include "platform/sdl/draw_op.h"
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
// is darker. A frame is first written down as a list of draw ops and then drawn from it. On SDL's
// software renderer, whose output keeps its pixels from one frame to the next, only the
// rectangles where the new list differs from the last one are drawn again (a pulsing dice, a
// token on its way), with the same pixels as drawing the whole frame would give; elsewhere, and
// after Invalidate, the whole output is drawn. Owns the sprite and text caches, whose textures
// belong to the renderer it was given and die with it.
class SceneRenderer {
 public:
  // The first frame's pictures and texts are looked for in `firstFrameStore` (may be nullptr)
  // first.
  SceneRenderer(SDL_Renderer& renderer, const SpriteSources& sprites, Fonts& fonts,
                std::function<void(std::string_view)> log,
                const RasterStore* firstFrameStore = nullptr);

  void Draw(const std::vector<DrawItem>& items, const CanvasView& view, EditingField editing,
            PointerLook pointer = {});
  // The next Draw draws the whole output: what was drawn before is gone or was never shown (a
  // new window surface, an exposed window).
  void Invalidate() { drawnAll_ = false; }
  // Blends every copy, even of a wholly opaque picture at full alpha, which is otherwise copied
  // over what is there to the same pixels: the way the overwriting is checked against.
  void BlendEveryCopy() { overwriteOpaque_ = false; }
  // Whether the last Draw drew the whole output; if not, it drew only ChangedRects().
  [[nodiscard]] bool DrewWhole() const { return drewWhole_; }
  // The rectangles of the output the last Draw drew when it did not draw it whole, in drawable
  // pixels, not overlapping; none when the picture stayed exactly as it was.
  [[nodiscard]] const std::vector<SDL_Rect>& ChangedRects() const { return changed_; }
  // Where the last Draw copied a texture, in drawable pixels, in the order it did, whether it
  // drew there or the picture stayed as it was.
  [[nodiscard]] const std::vector<SDL_FRect>& LastCopies() const { return copies_; }
  // How many of the last Draw's copies overwrote what was there instead of blending into it.
  [[nodiscard]] int LastOverwrites() const { return overwrites_; }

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
  // Writes down a copy of a texture with its top left at (x, y), scaled, tinted and faded; or
  // added onto what is there, to light it. A wholly opaque texture at its own size and full
  // alpha is copied over what is there, not blended into it: the same pixels, and on SDL's
  // software renderer a plain copy of rows instead of a blend of every pixel.
  void Blit(const CachedTexture& texture, float x, float y, float scaleX, float scaleY, Color tint,
            SDL_BlendMode mode = SDL_BLENDMODE_BLEND);
  // Writes down a rectangle filled with a colour, blended.
  void Fill(const SDL_FRect& rect, Color colour);

  // Draws the ops of the frame over the whole output, or only inside `area`.
  void Replay(const SDL_Rect* area);
  void Perform(const DrawOp& op);
  void SetClip(const SDL_Rect* clip);

  SDL_Renderer* renderer_;
  const SpriteSources* sources_;
  SpriteCache sprites_;
  TextCache texts_;
  // The output keeps its pixels from one frame to the next: SDL's software renderer.
  bool software_;
  bool overwriteOpaque_ = true;
  int overwrites_ = 0;
  SDL_Rect output_{};
  SDL_Rect canvasClip_{};
  // Where the ops being written down are clipped to.
  SDL_Rect clip_{};
  // The clip rectangle last given to the renderer (nothing: none), once clipKnown_.
  bool clipKnown_ = false;
  std::optional<SDL_Rect> appliedClip_;
  std::vector<DrawOp> ops_;
  std::vector<DrawOp> drawnOps_;
  // The output holds the picture of drawnOps_.
  bool drawnAll_ = false;
  size_t drawnDropped_ = 0;
  bool drewWhole_ = true;
  ChangedArea changes_;
  std::vector<SDL_Rect> changed_;
  std::vector<SDL_FRect> copies_;
  std::vector<SpriteSize> wanted_;
};

}  // namespace homeward
