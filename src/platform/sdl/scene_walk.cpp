#include "platform/sdl/scene_walk.h"

#include <algorithm>
#include <memory>

#include "platform/game_object.h"

namespace homeward {

namespace {

int SortingOrder(const GameObject& object) {
  return object.canvas() != nullptr ? object.canvas()->SortingOrder() : 0;
}

}  // namespace

void SceneWalk::Collect(const ObjectTrees& screen, const ObjectTrees& survivors,
                        std::vector<DrawItem>& out) {
  out.clear();
  siblings_.clear();
  // The survivors come after the screen, but all roots are siblings on the canvas, so a screen
  // root with a higher sorting order still lifts above them.
  for (const ObjectTrees* roots : {&screen, &survivors}) {
    for (const auto& root : *roots) {
      siblings_.push_back({SortingOrder(*root), siblings_.size(), root.get()});
    }
  }
  VisitFrom(0, Placement{{}, 1.0F, 1.0F}, out);
}

void SceneWalk::VisitFrom(std::size_t first, const Placement& parent, std::vector<DrawItem>& out) {
  const std::size_t last = siblings_.size();
  const auto begin = siblings_.begin() + static_cast<std::ptrdiff_t>(first);
  if (std::any_of(begin, siblings_.end(), [](const Sibling& s) { return s.order != 0; })) {
    // Ties keep their child order; std::sort, unlike std::stable_sort, needs no buffer.
    std::sort(begin, siblings_.end(), [](const Sibling& a, const Sibling& b) {
      return a.order != b.order ? a.order < b.order : a.index < b.index;
    });
  }
  // Children push their own lists after these, which may move the storage: walk by index.
  for (std::size_t i = first; i < last; ++i) Visit(*siblings_[i].object, parent, out);
  siblings_.resize(first);
}

void SceneWalk::Visit(const GameObject& object, const Placement& parent,
                      std::vector<DrawItem>& out) {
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
  out.push_back({&object, centre, size, own.scale, own.alpha});
  const std::size_t first = siblings_.size();
  const auto& children = object.Children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    siblings_.push_back({SortingOrder(*children[i]), i, children[i].get()});
  }
  VisitFrom(first, own, out);
}

void CollectDrawItems(const ObjectTrees& screen, const ObjectTrees& survivors,
                      std::vector<DrawItem>& out) {
  SceneWalk().Collect(screen, survivors, out);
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
