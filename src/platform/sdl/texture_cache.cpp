/*
 * Keeps textures in a list ordered by use, with a map from key to list node. Find and Put move or
 * insert at the front, and Put evicts from the back.
 */
#include "platform/sdl/texture_cache.h"

#include <array>
#include <charconv>

namespace homeward {

void AppendNumber(std::string& key, int number) {
  // The longest int, -2147483648, takes 11 characters, so the conversion always fits.
  std::array<char, 12> digits{};
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), number);
  key.append(digits.data(), end);
}

const CachedTexture* TextureCache::Find(const std::string& key) {
  auto found = byKey_.find(key);
  if (found == byKey_.end()) return nullptr;
  // Splicing relinks the node without copying it, so the iterators in byKey_ stay valid.
  entries_.splice(entries_.begin(), entries_, found->second);
  return &found->second->view;
}

const CachedTexture& TextureCache::Put(const std::string& key, TexturePtr texture, int width,
                                       int height, bool opaque) {
  if (auto found = byKey_.find(key); found != byKey_.end()) {
    entries_.erase(found->second);
    byKey_.erase(found);
    ++dropped_;
  }
  SDL_Texture* raw = texture.get();
  entries_.push_front({key, std::move(texture), {raw, width, height, opaque}});
  byKey_[key] = entries_.begin();
  while (entries_.size() > capacity_) {
    // The map entry goes first, while the node still holds its key.
    byKey_.erase(entries_.back().key);
    entries_.pop_back();
    ++dropped_;
  }
  return entries_.front().view;
}

}  // namespace homeward
