#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/vector2.h"

namespace homeward {

class GameObject;
using ObjectTrees = std::vector<std::unique_ptr<GameObject>>;

// One shown object as it appears on the canvas this frame, with the draw-only modifiers of
// the animators above it already applied. The pointer is only good until the engine runs its
// next frame, so a list of these is rebuilt for every use and never kept.
struct DrawItem {
  const GameObject* object = nullptr;
  Vector2 centre;          // canvas units, origin at the canvas centre, y up
  Vector2 size;            // as drawn, animator scales included
  float scale = 1.0F;      // product of the animator scales from the root down to this object
  float alpha = 1.0F;      // product of the animator alphas from the root down to this object
  int order = 0;           // the sorting order it is drawn at: its own canvas's, else its parent's
  std::size_t walked = 0;  // its place in tree order, which decides among equal orders
};

// Lists every shown object of the screen and then of the objects that survive screen loads, in
// draw order: by sorting order across the whole screen, a canvas's order holding for its object
// and everything under it that has no canvas of its own (no canvas anywhere above counts as 0),
// and in tree order (each tree in child order, a parent before its children) among equal
// orders; hidden objects are left out with their whole subtree. So a canvas of a higher order
// is drawn on top of everything of a lower one, wherever either stands in the tree. Sorting in
// place, a walk allocates nothing once its list has grown to the screen's size. Owned by
// whoever walks the scene every frame.
class SceneWalk {
 public:
  // `out` is cleared first; passing the same vector every frame keeps its storage.
  void Collect(const ObjectTrees& screen, const ObjectTrees& survivors, std::vector<DrawItem>& out);

 private:
  struct Placement {
    Vector2 centre;
    float scale;
    float alpha;
    int order;
  };

  static void Visit(const GameObject& object, const Placement& parent, std::vector<DrawItem>& out);
};

// A walk of its own, for a caller that walks once.
void CollectDrawItems(const ObjectTrees& screen, const ObjectTrees& survivors,
                      std::vector<DrawItem>& out);

// Whether a tap on this object, when shown, does anything: it has a tappable button or text
// field.
[[nodiscard]] bool Tappable(const GameObject& object);

// The top-most tappable object whose drawn rectangle holds `point` (canvas units); what is
// drawn on top gets the tap, and objects that cannot be tapped let it through.
[[nodiscard]] const GameObject* HitTest(const std::vector<DrawItem>& items, Vector2 point);

}  // namespace homeward
