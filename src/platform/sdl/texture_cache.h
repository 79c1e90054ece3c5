#pragma once

#include <SDL.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

#include "platform/sdl/sdl_handles.h"

namespace homeward {

// Appends a number in decimal to a cache key without making a string of it first.
void AppendNumber(std::string& key, int number);

// A texture and its size in pixels.
struct CachedTexture {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  // Every pixel of it is wholly opaque, so a copy at full alpha may overwrite instead of blend.
  bool opaque = false;
};

// Textures made from content, kept by key and dropped least recently used first once more than
// `capacity` are held. Both the sprite and the text cache keep their textures here, so a resize
// or a run of changing texts cannot grow memory without end. Owns its textures, which must go
// before the renderer that made them.
class TextureCache {
 public:
  explicit TextureCache(size_t capacity) : capacity_(capacity) {}
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Marks the entry as just used. Nothing when the key is not held.
  [[nodiscard]] const CachedTexture* Find(const std::string& key);
  // Takes ownership of `texture` under `key`, replacing what was there, and makes room.
  const CachedTexture& Put(const std::string& key, TexturePtr texture, int width, int height,
                           bool opaque);
  // How many textures it has destroyed so far, replaced or dropped to make room: a drawing that
  // knows textures by address is stale once this moves.
  [[nodiscard]] size_t Dropped() const { return dropped_; }

 private:
  struct Entry {
    std::string key;
    TexturePtr texture;
    CachedTexture view;
  };

  size_t capacity_;
  size_t dropped_ = 0;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> byKey_;
};

}  // namespace homeward
