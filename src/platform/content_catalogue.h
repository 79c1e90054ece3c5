#pragma once

#include <set>
#include <string>
#include <string_view>

#include "platform/resources.h"

namespace homeward {

// The names of the sprites (sprites/NAME.svg) and clips (audio/NAME.ogg) in the content folder,
// listed once, so that screen loads look the names their layouts give up in memory instead of
// asking the file system for every one. Owned by the engine, which lists the folders on its
// first screen load; content does not change while the game runs.
class ContentCatalogue {
 public:
  explicit ContentCatalogue(const Resources& resources);

  [[nodiscard]] bool HasSprite(std::string_view name) const { return sprites_.contains(name); }
  [[nodiscard]] bool HasClip(std::string_view name) const { return clips_.contains(name); }
  [[nodiscard]] const std::set<std::string, std::less<>>& Clips() const { return clips_; }

 private:
  std::set<std::string, std::less<>> sprites_;
  std::set<std::string, std::less<>> clips_;
};

}  // namespace homeward
