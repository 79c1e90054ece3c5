// The scene renderer, in this order: sizes and colours; Draw, which writes a frame down as ops
// and draws it whole or in its changed rectangles; Replay, Perform and SetClip, which draw the
// ops; Blit and Fill, which write them down; and where pictures, labels and fields go.

#include "platform/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"

namespace homeward {

namespace {

// A text field shows its text at half its height, inset from its left edge, in dark grey.
constexpr float kFieldTextHeight = 0.5F;
constexpr float kFieldInset = 0.2F;
constexpr Color kFieldTextColour{0.2F, 0.2F, 0.2F, 1.0F};
// A field's hint is greyed: still readable, plainly not a name of the player's own.
constexpr Color kFieldHintColour{0.45F, 0.48F, 0.55F, 1.0F};
// Behind a selected text: the light purple of the game's buttons.
constexpr Color kSelectionColour{0.66F, 0.58F, 1.0F, 0.55F};
constexpr float kCaretWidth = 2.0F;  // layout units
// Sprites are never rasterised larger than this on a side: a background spread over a wide
// window is stretched from a texture of this size instead.
constexpr float kLargestTexture = 4096.0F;
// A button held down is this much darker; one under the mouse gets this share of its own
// picture added, which lights it in its own colours.
constexpr float kPressedShade = 0.8F;
constexpr float kHoverLight = 0.22F;

Uint8 Channel(float value) {
  return static_cast<Uint8>(std::lround(std::clamp(value, 0.0F, 1.0F) * 255.0F));
}

int Pixels(float value) {
  return std::max(1, static_cast<int>(std::lround(value)));
}

// The whole pixels that fit in `value`: a text made as wide as the rounded width could stand
// half a pixel out on each side. The allowance keeps a width that is whole but for float noise.
int PixelsWithin(float value) {
  constexpr float kNoise = 1e-3F;
  return std::max(1, static_cast<int>(std::floor(value + kNoise)));
}

Color Faded(Color colour, float alpha) {
  return {colour.r, colour.g, colour.b, colour.a * alpha};
}

// A picture exactly as large as the canvas, where the canvas is: the layout's background, or a
// blackout over all of it.
bool SpansCanvas(const DrawItem& item) {
  constexpr float kNear = 0.5F;  // layout units
  return item.object->image() != nullptr && item.scale == 1.0F && std::abs(item.centre.x) < kNear &&
         std::abs(item.centre.y) < kNear && std::abs(item.size.x - kCanvasWidth) < kNear &&
         std::abs(item.size.y - kCanvasHeight) < kNear;
}

// The pixels a picture is rasterised at: its size on screen, in proportion no side larger than
// kLargestTexture.
SDL_Point RasterSize(float width, float height) {
  const float shrink = std::min(1.0F, kLargestTexture / std::max(width, height));
  return {Pixels(width * shrink), Pixels(height * shrink)};
}

bool DrawsOnTheProcessor(SDL_Renderer& renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(&renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void UseScaleMode(SDL_Texture* texture, SDL_ScaleMode wanted) {
  SDL_ScaleMode current = SDL_ScaleModeNearest;
  if (SDL_GetTextureScaleMode(texture, &current) != 0 || current != wanted) {
    SDL_SetTextureScaleMode(texture, wanted);
  }
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer& renderer, const SpriteSources& sprites, Fonts& fonts,
                             std::function<void(std::string_view)> log,
                             const RasterStore* firstFrameStore)
    : renderer_(&renderer),
      sources_(&sprites),
      sprites_(renderer, sprites, std::move(log), firstFrameStore),
      texts_(renderer, fonts, firstFrameStore),
      software_(DrawsOnTheProcessor(renderer)) {
  // Room for as many rectangles as a changed area ever gives, so that no frame grows the list.
  changed_.reserve(ChangedArea::kMostRects);
}

void SceneRenderer::Draw(const std::vector<DrawItem>& items, const CanvasView& view,
                         EditingField editing, PointerLook pointer) {
  copies_.clear();
  ops_.clear();
  overwrites_ = 0;
  // An item copies at most its picture twice (lit under the mouse), its label and its field's
  // text, and fills a field's selection or caret. Made room for up front, the lists do not grow
  // in the frame where pictures fading in from nothing begin to be copied, which a steady frame
  // must not allocate for. The two lists of ops trade places every frame, so both are made room
  // in at once.
  copies_.reserve(items.size() * 4);
  ops_.reserve(items.size() * 5);
  drawnOps_.reserve(items.size() * 5);
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const SDL_Rect output{0, 0, width, height};
  if (SDL_RectEquals(&output, &output_) == SDL_FALSE) {
    output_ = output;
    drawnAll_ = false;
  }
  // Whatever leaves the canvas, a token flying in for example, stays out of the bars.
  canvasClip_ = {static_cast<int>(std::lround(view.left)), static_cast<int>(std::lround(view.top)),
                 Pixels(kCanvasWidth * view.scale), Pixels(kCanvasHeight * view.scale)};
  clip_ = canvasClip_;
  const CanvasView cover = CoverOutput(view);
  // The layout's background spreads over the whole output, bars included; everything else stays
  // inside the canvas.
  auto viewOf = [&view, &cover](const DrawItem& item) -> const CanvasView& {
    return SpansCanvas(item) ? cover : view;
  };
  wanted_.clear();
  for (const DrawItem& item : items) {
    const CanvasView& itemView = viewOf(item);
    if (std::optional<ImagePlace> place = PlaceImage(item, RectOf(item, itemView), itemView)) {
      const SDL_Point size = RasterSize(place->width, place->height);
      wanted_.push_back({&item.object->image()->Sprite(), size.x, size.y});
    }
  }
  sprites_.Prepare(wanted_);
  for (const DrawItem& item : items) {
    const PixelRect rect = RectOf(item, view);
    const GameObject& object = *item.object;
    if (SpansCanvas(item)) {
      clip_ = output_;
      DrawImage(item, RectOf(item, cover), cover, pointer);
      clip_ = canvasClip_;
    } else {
      DrawImage(item, rect, view, pointer);
    }
    if (object.text() != nullptr) DrawLabel(item, rect, view);
    if (object.input() != nullptr) DrawField(item, rect, view, editing);
  }

  // A texture destroyed since the last frame may have left its address to a new one, which the
  // ops would take for the old.
  const size_t dropped = sprites_.Dropped() + texts_.Dropped();
  drewWhole_ = !software_ || !drawnAll_ || dropped != drawnDropped_;
  drawnDropped_ = dropped;
  clipKnown_ = false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (drewWhole_) {
    changed_.clear();
    Replay(nullptr);
  } else {
    const std::vector<SDL_Rect>& changed = changes_.Between(drawnOps_, ops_, output_);
    changed_.assign(changed.begin(), changed.end());
    for (const SDL_Rect& area : changed_) Replay(&area);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  std::swap(ops_, drawnOps_);
  drawnAll_ = true;
  texts_.FirstFrameDrawn();
}

void SceneRenderer::Replay(const SDL_Rect* area) {
  if (area == nullptr) {
    SetClip(nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const DrawOp& op : ops_) {
      SetClip(SDL_RectEquals(&op.clip, &output_) == SDL_TRUE ? nullptr : &op.clip);
      Perform(op);
    }
    return;
  }
  // The area starts black, as the whole output does, and every op that reaches into it is drawn
  // clipped to it.
  SetClip(area);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderFillRect(renderer_, area);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (const DrawOp& op : ops_) {
    SDL_Rect clip{};
    if (SDL_IntersectRect(&op.clip, area, &clip) == SDL_FALSE) continue;
    const SDL_Rect reach = Reach(op);
    if (SDL_HasIntersection(&reach, &clip) == SDL_FALSE) continue;
    SetClip(&clip);
    Perform(op);
  }
}

void SceneRenderer::SetClip(const SDL_Rect* clip) {
  if (clipKnown_ && appliedClip_.has_value() == (clip != nullptr) &&
      (clip == nullptr || SDL_RectEquals(clip, &*appliedClip_) == SDL_TRUE)) {
    return;
  }
  clipKnown_ = true;
  appliedClip_ = clip != nullptr ? std::optional<SDL_Rect>(*clip) : std::nullopt;
  SDL_RenderSetClipRect(renderer_, clip);
}

void SceneRenderer::Perform(const DrawOp& op) {
  if (op.kind == DrawOp::Kind::Fill) {
    SDL_SetRenderDrawColor(renderer_, op.r, op.g, op.b, op.a);
    SDL_RenderFillRectF(renderer_, &op.target);
    return;
  }
  SDL_Texture* texture = op.texture;
  if (op.blend != SDL_BLENDMODE_BLEND) SDL_SetTextureBlendMode(texture, op.blend);
  SDL_SetTextureColorMod(texture, op.r, op.g, op.b);
  SDL_SetTextureAlphaMod(texture, op.a);
  // At its own size a texture lands on whole pixels and is copied as it is, which software
  // renderers do much faster than filtering; only animator scales resample, smoothly. The mode
  // is texture state, so it is only set when it changes. SDL's software renderer copies a texture
  // at its own size whatever the mode, and reads the mode only when its batch of copies is
  // drawn: there a resampled copy alone sets it, so that the mode a copy is drawn with does not
  // hang on which other copies of the texture this frame drew.
  if (op.scaled) {
    UseScaleMode(texture, SDL_ScaleModeLinear);
  } else if (!software_) {
    UseScaleMode(texture, SDL_ScaleModeNearest);
  }
  SDL_RenderCopyF(renderer_, texture, nullptr, &op.target);
  if (op.blend != SDL_BLENDMODE_BLEND) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::Blit(const CachedTexture& texture, float x, float y, float scaleX, float scaleY,
                         Color tint, SDL_BlendMode mode) {
  if (tint.a <= 0.0F) return;
  const bool ownSize = scaleX == 1.0F && scaleY == 1.0F;
  if (ownSize) {
    x = std::round(x);
    y = std::round(y);
  }
  DrawOp op;
  op.texture = texture.texture;
  op.textureWidth = texture.width;
  op.textureHeight = texture.height;
  op.target = {x, y, static_cast<float>(texture.width) * scaleX,
               static_cast<float>(texture.height) * scaleY};
  op.r = Channel(tint.r);
  op.g = Channel(tint.g);
  op.b = Channel(tint.b);
  op.a = Channel(tint.a);
  // A resampled copy stays blended: SDL's software renderer stretches a blended copy and an
  // overwriting one along different paths, which need not round alike.
  const bool overwrites = overwriteOpaque_ && mode == SDL_BLENDMODE_BLEND && texture.opaque &&
                          ownSize && op.a == SDL_ALPHA_OPAQUE;
  op.blend = overwrites ? SDL_BLENDMODE_NONE : mode;
  if (overwrites) ++overwrites_;
  op.scaled = !ownSize;
  op.clip = clip_;
  ops_.push_back(op);
  copies_.push_back(op.target);
}

void SceneRenderer::Fill(const SDL_FRect& rect, Color colour) {
  DrawOp op;
  op.kind = DrawOp::Kind::Fill;
  op.target = rect;
  op.r = Channel(colour.r);
  op.g = Channel(colour.g);
  op.b = Channel(colour.b);
  op.a = Channel(colour.a);
  op.clip = clip_;
  ops_.push_back(op);
}

SceneRenderer::PixelRect SceneRenderer::RectOf(const DrawItem& item, const CanvasView& view) {
  return {view.PixelX(item.centre.x - item.size.x / 2),
          view.PixelY(item.centre.y + item.size.y / 2), item.size.x * view.scale,
          item.size.y * view.scale};
}

std::optional<SceneRenderer::ImagePlace> SceneRenderer::PlaceImage(const DrawItem& item,
                                                                   const PixelRect& rect,
                                                                   const CanvasView& view) const {
  const Image* image = item.object->image();
  if (image == nullptr || !image->Enabled() || image->Sprite().empty()) return std::nullopt;
  // Rasterised at the object's own size on screen; animator scales stretch that texture, so a
  // pulsing token does not make a new picture every frame.
  ImagePlace place{rect.x, rect.y, item.object->Size().x * view.scale,
                   item.object->Size().y * view.scale};
  if (image->PreserveAspect()) {
    const SvgSize declared = sources_->DeclaredSize(image->Sprite());
    const float aspect = declared.width / declared.height;
    const float fittedWidth = std::min(place.width, place.height * aspect);
    const float fittedHeight = std::min(place.height, place.width / aspect);
    place.x += (rect.w - fittedWidth * item.scale) / 2;
    place.y += (rect.h - fittedHeight * item.scale) / 2;
    place.width = fittedWidth;
    place.height = fittedHeight;
  }
  return place;
}

void SceneRenderer::DrawImage(const DrawItem& item, const PixelRect& rect, const CanvasView& view,
                              const PointerLook& pointer) {
  const std::optional<ImagePlace> place = PlaceImage(item, rect, view);
  if (!place) return;
  const Image& image = *item.object->image();
  const float width = place->width;
  const float height = place->height;
  const SDL_Point size = RasterSize(width, height);
  const CachedTexture* texture = sprites_.Get(image.Sprite(), size.x, size.y);
  if (texture == nullptr) return;
  // The texture is the rectangle rounded to whole pixels; it only needs stretching when it had
  // to be made smaller than that, or was made with fewer pixels on purpose. Each side stretches
  // on its own, so a stretched picture ends exactly where its rectangle does.
  auto stretch = [](float wanted, int made) {
    const float factor = wanted / static_cast<float>(made);
    return std::abs(factor - 1.0F) * static_cast<float>(made) < 1.0F ? 1.0F : factor;
  };
  const float scaleX = item.scale * stretch(width, texture->width);
  const float scaleY = item.scale * stretch(height, texture->height);
  Color colour = Faded(image.GetColor(), item.alpha);
  if (pointer.pressed == item.object) {
    colour = {colour.r * kPressedShade, colour.g * kPressedShade, colour.b * kPressedShade,
              colour.a};
  }
  Blit(*texture, place->x, place->y, scaleX, scaleY, colour);
  if (pointer.hovered == item.object && pointer.pressed != item.object) {
    Blit(*texture, place->x, place->y, scaleX, scaleY, Faded(colour, kHoverLight),
         SDL_BLENDMODE_ADD);
  }
}

void SceneRenderer::DrawLabel(const DrawItem& item, const PixelRect& rect, const CanvasView& view) {
  const TextLabel& label = *item.object->text();
  const TextStyle style{Pixels(label.FontSize() * view.scale),
                        PixelsWithin(item.object->Size().x * view.scale), label.Bold(),
                        label.Align(), label.OneLine()};
  const CachedTexture* texture = texts_.Get(label.Text(), style);
  if (texture == nullptr) return;
  const float width = static_cast<float>(texture->width) * item.scale;
  const float height = static_cast<float>(texture->height) * item.scale;
  float x = rect.x + (rect.w - width) / 2;
  if (label.Align() == TextAlign::Left) x = rect.x;
  if (label.Align() == TextAlign::Right) x = rect.x + rect.w - width;
  Blit(*texture, x, rect.y + (rect.h - height) / 2, item.scale, item.scale,
       Faded(label.GetColor(), item.alpha));
}

void SceneRenderer::DrawField(const DrawItem& item, const PixelRect& rect, const CanvasView& view,
                              const EditingField& editing) {
  const TextInput& field = *item.object->input();
  const bool edited = editing.field == item.object;
  // While the field is empty, or holds only spaces and is not being typed into, its hint stands
  // in for the text.
  const bool blank = field.Text().find_first_not_of(' ') == std::string::npos;
  const bool hinted = field.Text().empty() || (blank && !edited);
  const float fieldHeight = item.object->Size().y * view.scale;
  const TextStyle style{Pixels(fieldHeight * kFieldTextHeight), 0, false, TextAlign::Left};
  const CachedTexture* texture = texts_.Get(hinted ? field.Hint() : field.Text(), style);
  const float inset = fieldHeight * kFieldInset * item.scale;
  const float textWidth =
      texture != nullptr && !hinted ? static_cast<float>(texture->width) * item.scale : 0;
  const float caretWidth = std::max(1.0F, kCaretWidth * view.scale * item.scale);
  // A name longer than the field scrolls left while it is typed, so that its end and the caret
  // stay in view; once the typing ends it shows from its first letter again.
  const float room = rect.w - 2 * inset - caretWidth;
  const float x = rect.x + inset + (edited ? std::min(0.0F, room - textWidth) : 0.0F);

  SDL_Rect inside{static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(rect.y)),
                  Pixels(rect.w), Pixels(rect.h)};
  if (SDL_IntersectRect(&inside, &canvasClip_, &clip_) == SDL_FALSE) {
    clip_ = canvasClip_;
    return;
  }
  // The text fades with the field's picture: a field faded out of use shows so in full.
  const Image* picture = item.object->image();
  const float alpha = item.alpha * (picture != nullptr ? picture->GetColor().a : 1.0F);
  const Color colour = Faded(hinted ? kFieldHintColour : kFieldTextColour, alpha);
  const float lineHeight = static_cast<float>(style.pixelSize) * item.scale;
  if (edited && editing.selectedAll && textWidth > 0) {
    const Color shade = Faded(kSelectionColour, alpha);
    const SDL_FRect selection{x, rect.y + (rect.h - lineHeight * 1.2F) / 2, textWidth,
                              lineHeight * 1.2F};
    Fill(selection, shade);
  }
  if (texture != nullptr) {
    Blit(*texture, x, rect.y + (rect.h - static_cast<float>(texture->height) * item.scale) / 2,
         item.scale, item.scale, colour);
  }
  if (edited && editing.caretShown && !editing.selectedAll) {
    const Color ink = Faded(kFieldTextColour, alpha);
    const SDL_FRect caret{x + textWidth, rect.y + (rect.h - lineHeight) / 2, caretWidth,
                          lineHeight};
    Fill(caret, ink);
  }
  clip_ = canvasClip_;
}

}  // namespace homeward
