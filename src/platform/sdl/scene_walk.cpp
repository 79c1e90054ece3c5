/*
 * Flattens trees of objects into a list of rectangles to draw, and finds what a point hits by
 * reading that list backwards. A depth-first walk passes position, scale, opacity and sorting
 * order down from parent to child, appending each parent before its children. The list is sorted
 * only if canvas orders disturbed that sequence. HitTest relies on the final order, so it needs
 * the list as Collect left it.
 */
#include "platform/sdl/scene_walk.h"

#include <algorithm>
#include <memory>

#include "platform/game_object.h"

namespace homeward {

namespace {

bool DrawnBefore(const DrawItem& a, const DrawItem& b) {
  return a.order != b.order ? a.order < b.order : a.walked < b.walked;
}

}  // namespace

void SceneWalk::Collect(const ObjectTrees& screen, const ObjectTrees& survivors,
                        std::vector<DrawItem>& out) {
  out.clear();
  // The survivors come after the screen in tree order, but the sorting order holds across both.
  for (const ObjectTrees* roots : {&screen, &survivors}) {
    for (const auto& root : *roots) Visit(*root, Placement{{}, 1.0F, 1.0F, 0}, out);
  }
  // Ties are broken by tree order, so std::sort, which needs no buffer unlike std::stable_sort,
  // keeps them as walked; a screen without sorting orders is already in order.
  if (!std::is_sorted(out.begin(), out.end(), DrawnBefore)) {
    std::sort(out.begin(), out.end(), DrawnBefore);
  }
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
  // The parent's scale stretches the object's distance from it, animator offset included; the
  // object's own scale does not. With a parent scale of 2, position 10 and offset 5 land 30 away.
  const Placement own{parent.centre + (object.Position() + offset) * parent.scale,
                      parent.scale * scale, parent.alpha * alpha,
                      object.canvas() != nullptr ? object.canvas()->SortingOrder() : parent.order};
  const Vector2 size = object.Size() * own.scale;
  const Vector2 pivot = object.Pivot();
  // own.centre is the pivot's place, from which children are positioned, while the item needs its
  // rectangle's middle. Pivot (0, 0) with size 100 by 40 puts that middle 50 right and 20 up.
  const Vector2 centre{own.centre.x + (0.5F - pivot.x) * size.x,
                       own.centre.y + (0.5F - pivot.y) * size.y};
  // out.size() is read before the item is added, so walked is its index before sorting.
  out.push_back({&object, centre, size, own.scale, own.alpha, own.order, out.size()});
  for (const auto& child : object.Children()) Visit(*child, own, out);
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
  // Later items cover earlier ones, so the first match from the end is the top-most. Edges count
  // as inside.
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
