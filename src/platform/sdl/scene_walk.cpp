#include "platform/sdl/scene_walk.h"

#include <algorithm>
#include <memory>

#include "platform/game_object.h"

namespace homeward {

namespace {

struct Placement {
  Vector2 centre;
  float scale;
  float alpha;
};

int SortingOrder(const GameObject& object) {
  return object.canvas() != nullptr ? object.canvas()->SortingOrder() : 0;
}

class DrawOrderWalk {
 public:
  explicit DrawOrderWalk(std::vector<DrawItem>& out) : out_(out) {}

  // Works on a list of owning or plain pointers alike.
  template <class List>
  void Siblings(const List& siblings, const Placement& parent) {
    const bool anyLifted = std::any_of(siblings.begin(), siblings.end(), [](const auto& object) {
      return SortingOrder(*object) != 0;
    });
    if (!anyLifted) {
      for (const auto& object : siblings) Visit(*object, parent);
      return;
    }
    std::vector<const GameObject*> ordered;
    ordered.reserve(siblings.size());
    for (const auto& object : siblings) ordered.push_back(&*object);
    std::stable_sort(ordered.begin(), ordered.end(), [](const GameObject* a, const GameObject* b) {
      return SortingOrder(*a) < SortingOrder(*b);
    });
    for (const GameObject* object : ordered) Visit(*object, parent);
  }

 private:
  void Visit(const GameObject& object, const Placement& parent) {
    if (!object.ActiveSelf()) return;
    Vector2 offset;
    float scale = 1.0F;
    float alpha = 1.0F;
    if (const Animator* animator = object.animator(); animator != nullptr && animator->Enabled()) {
      offset = animator->Offset();
      scale = animator->Scale();
      alpha = animator->Alpha();
    }
    const Placement own{parent.centre + (object.Position() + offset) * parent.scale,
                        parent.scale * scale, parent.alpha * alpha};
    const Vector2 size = object.Size() * own.scale;
    const Vector2 pivot = object.Pivot();
    const Vector2 centre{own.centre.x + (0.5F - pivot.x) * size.x,
                         own.centre.y + (0.5F - pivot.y) * size.y};
    out_.push_back({&object, centre, size, own.scale, own.alpha});
    Siblings(object.Children(), own);
  }

  std::vector<DrawItem>& out_;
};

}  // namespace

void CollectDrawItems(const ObjectTrees& screen, const ObjectTrees& survivors,
                      std::vector<DrawItem>& out) {
  out.clear();
  // The survivors come after the screen, but all roots are siblings on the canvas, so a screen
  // root with a higher sorting order still lifts above them.
  std::vector<const GameObject*> roots;
  roots.reserve(screen.size() + survivors.size());
  for (const auto& root : screen) roots.push_back(root.get());
  for (const auto& root : survivors) roots.push_back(root.get());
  DrawOrderWalk(out).Siblings(roots, Placement{{}, 1.0F, 1.0F});
}

bool Tappable(const GameObject& object) {
  return (object.button() != nullptr && object.button()->Interactable()) ||
         (object.input() != nullptr && object.input()->Interactable());
}

const GameObject* HitTest(const std::vector<DrawItem>& items, Vector2 point) {
  for (auto item = items.rbegin(); item != items.rend(); ++item) {
    if (!Tappable(*item->object)) continue;
    const Vector2 half = item->size * 0.5F;
    if (point.x >= item->centre.x - half.x && point.x <= item->centre.x + half.x &&
        point.y >= item->centre.y - half.y && point.y <= item->centre.y + half.y) {
      return item->object;
    }
  }
  return nullptr;
}

}  // namespace homeward
