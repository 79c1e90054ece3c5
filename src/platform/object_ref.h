#pragma once

#include <cstdint>
#include <vector>

namespace homeward {

class GameObject;
class ObjectRegistry;

// A weak handle to a screen object. It reads as gone once the object is destroyed, and a slot
// reused by a later object is told apart by its version, so a sequence that kept a handle
// across a wait can never reach a different object through it.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const ObjectRegistry* registry, std::uint32_t index, std::uint32_t version)
      : registry_(registry), index_(index), version_(version) {}

  [[nodiscard]] GameObject* Get() const;
  [[nodiscard]] bool Alive() const { return Get() != nullptr; }
  [[nodiscard]] explicit operator bool() const { return Alive(); }
  GameObject* operator->() const { return Get(); }

  friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
    return a.registry_ == b.registry_ && a.index_ == b.index_ && a.version_ == b.version_;
  }

 private:
  friend class ObjectRegistry;
  const ObjectRegistry* registry_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t version_ = 0;
};

// The slot table behind object handles; owned by the engine.
class ObjectRegistry {
 public:
  ObjectRegistry() = default;
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  [[nodiscard]] ObjectRef Add(GameObject* object);
  void Remove(const ObjectRef& ref);
  [[nodiscard]] GameObject* Resolve(std::uint32_t index, std::uint32_t version) const;

 private:
  struct Slot {
    GameObject* object = nullptr;
    std::uint32_t version = 0;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

}  // namespace homeward
