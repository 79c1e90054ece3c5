#include "platform/sdl/changed_area.h"

#include <algorithm>

namespace homeward {

namespace {

// The rectangles marked before any are joined: this many at most, so that the list never grows
// past the room it was made with. One more is first joined with all the others.
constexpr size_t kMostMarks = 64;
// Two rectangles whose bounding box covers at most this many pixels more than the two of them
// are drawn as one: a pass over the frame's ops costs about as much as that many pixels.
constexpr long long kJoinSlack = 48LL * 48LL;

long long Area(const SDL_Rect& rect) {
  return static_cast<long long>(rect.w) * rect.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect both{};
  SDL_UnionRect(&a, &b, &both);
  return both;
}

bool Holds(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

bool WorthJoining(const SDL_Rect& a, const SDL_Rect& b) {
  if (SDL_HasIntersection(&a, &b) == SDL_TRUE) return true;
  return Area(Union(a, b)) <= Area(a) + Area(b) + kJoinSlack;
}

}  // namespace

ChangedArea::ChangedArea() {
  rects_.reserve(kMostMarks);
}

const std::vector<SDL_Rect>& ChangedArea::Between(std::span<const DrawOp> before,
                                                  std::span<const DrawOp> now,
                                                  const SDL_Rect& output) {
  rects_.clear();
  // The ops the two frames share at their start and at their end are paired up; a pair that
  // differs, and every op between the two runs, marks what it touches in either frame.
  const size_t shorter = std::min(before.size(), now.size());
  size_t head = 0;
  while (head < shorter && before[head] == now[head]) ++head;
  size_t tail = 0;
  while (tail < shorter - head && before[before.size() - 1 - tail] == now[now.size() - 1 - tail]) {
    ++tail;
  }
  const size_t pairs = shorter - head - tail;
  for (size_t i = 0; i < pairs; ++i) {
    const DrawOp& old = before[before.size() - 1 - tail - i];
    const DrawOp& fresh = now[now.size() - 1 - tail - i];
    if (old == fresh) continue;
    Add(old, output);
    Add(fresh, output);
  }
  for (size_t i = head; i < before.size() - tail - pairs; ++i) Add(before[i], output);
  for (size_t i = head; i < now.size() - tail - pairs; ++i) Add(now[i], output);
  if (rects_.empty()) return rects_;
  do {
    Merge();
  } while (HoldResampledCopiesWhole(now));
  return rects_;
}

void ChangedArea::Add(const DrawOp& op, const SDL_Rect& output) {
  const SDL_Rect reach = Reach(op);
  SDL_Rect inside{};
  if (reach.w <= 0 || reach.h <= 0 || SDL_IntersectRect(&reach, &output, &inside) == SDL_FALSE) {
    return;
  }
  if (rects_.size() == kMostMarks) {
    SDL_Rect all = rects_.front();
    for (const SDL_Rect& rect : rects_) all = Union(all, rect);
    rects_.assign(1, all);
  }
  rects_.push_back(inside);
}

void ChangedArea::Merge() {
  bool joined = true;
  while (joined && rects_.size() > 1) {
    joined = false;
    if (rects_.size() > kMostRects) {
      SDL_Rect all = rects_.front();
      for (const SDL_Rect& rect : rects_) all = Union(all, rect);
      rects_.assign(1, all);
      return;
    }
    for (size_t i = 0; i < rects_.size() && !joined; ++i) {
      for (size_t j = i + 1; j < rects_.size(); ++j) {
        if (!WorthJoining(rects_[i], rects_[j])) continue;
        rects_[i] = Union(rects_[i], rects_[j]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
        break;
      }
    }
  }
}

bool ChangedArea::HoldResampledCopiesWhole(std::span<const DrawOp> now) {
  bool grew = false;
  for (SDL_Rect& rect : rects_) {
    for (const DrawOp& op : now) {
      if (!ResamplesWhenCut(op)) continue;
      const SDL_Rect reach = Reach(op);
      if (reach.w <= 0 || reach.h <= 0 || SDL_HasIntersection(&rect, &reach) == SDL_FALSE ||
          Holds(rect, reach)) {
        continue;
      }
      rect = Union(rect, reach);
      grew = true;
    }
  }
  return grew;
}

}  // namespace homeward
