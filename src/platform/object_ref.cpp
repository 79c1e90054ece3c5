/*
 * Turns handles made of a slot index and a version back into objects, as long as both still match.
 * Add and Remove each raise the slot's version: the first object gets 1, its removal makes it 2,
 * the next object gets 3. Handles to the earlier object therefore stop matching at once.
 */
#include "platform/object_ref.h"

#include <cstdlib>

#include "platform/game_object.h"
#include "platform/services.h"

namespace homeward {

GameObject* ObjectRef::TryGet() const {
  return registry_ == nullptr ? nullptr : registry_->Resolve(index_, version_);
}

GameObject* ObjectRef::Get() const {
  GameObject* object = TryGet();
  if (object == nullptr) FailGoneObject(*this);
  return object;
}

std::string ObjectRef::Describe() const {
  if (registry_ == nullptr) return "an object handle that was never bound";
  if (const GameObject* object = TryGet()) return "object '" + object->Path() + "'";
  if (const std::string* path = registry_->RemovedPath(index_, version_)) {
    return "object '" + *path + "' (destroyed)";
  }
  return "an object destroyed long ago";
}

void FailGoneObject(const ObjectRef& ref) {
  Log("fatal: " + ref.Describe() + " is used through its handle after it is gone");
  std::abort();
}

ObjectRef ObjectRegistry::Add(GameObject* object) {
  std::uint32_t index = 0;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& slot = slots_[index];
  slot.object = object;
  ++slot.version;
  return ObjectRef(this, index, slot.version);
}

void ObjectRegistry::Remove(const ObjectRef& ref, std::string path) {
  // A stale, foreign or unbound handle changes nothing, so a second removal cannot put the slot on
  // the free list twice.
  if (ref.registry_ != this || ref.TryGet() == nullptr) return;
  Slot& slot = slots_[ref.index_];
  slot.object = nullptr;
  slot.removedPath = std::move(path);
  ++slot.version;
  free_.push_back(ref.index_);
}

GameObject* ObjectRegistry::Resolve(std::uint32_t index, std::uint32_t version) const {
  if (index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[index];
  return slot.version == version ? slot.object : nullptr;
}

const std::string* ObjectRegistry::RemovedPath(std::uint32_t index, std::uint32_t version) const {
  if (index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[index];
  // A handle of version 1 finds its path only while the slot is empty at version 2. Later the path
  // may belong to another object.
  return slot.object == nullptr && slot.version == version + 1 ? &slot.removedPath : nullptr;
}

}  // namespace homeward
