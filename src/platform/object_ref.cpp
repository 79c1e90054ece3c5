#include "platform/object_ref.h"

namespace homeward {

GameObject* ObjectRef::Get() const {
  return registry_ == nullptr ? nullptr : registry_->Resolve(index_, version_);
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

void ObjectRegistry::Remove(const ObjectRef& ref) {
  if (ref.registry_ != this || ref.Get() == nullptr) return;
  Slot& slot = slots_[ref.index_];
  slot.object = nullptr;
  ++slot.version;
  free_.push_back(ref.index_);
}

GameObject* ObjectRegistry::Resolve(std::uint32_t index, std::uint32_t version) const {
  if (index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[index];
  return slot.version == version ? slot.object : nullptr;
}

}  // namespace homeward
