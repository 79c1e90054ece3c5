#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace homeward {

class GameObject;
class ObjectRegistry;

// A weak handle to a screen object. A slot reused by a later object is told apart by its
// version, so a sequence that kept a handle across a wait can never reach a different object
// through it. Reaching the object through a handle whose object is gone (Get, ->, *) stops the
// game with a message that names the object, at the place that made the mistake rather than at
// a null pointer read somewhere later; TryGet is for the handles that may outlive their object,
// and gives nothing then.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const ObjectRegistry* registry, std::uint32_t index, std::uint32_t version)
      : registry_(registry), index_(index), version_(version) {}

  // The object; stops the game when it is gone or the handle was never bound.
  [[nodiscard]] GameObject* Get() const;
  // The object, or nullptr once it is gone.
  [[nodiscard]] GameObject* TryGet() const;
  [[nodiscard]] bool Alive() const { return TryGet() != nullptr; }
  [[nodiscard]] explicit operator bool() const { return Alive(); }
  GameObject* operator->() const { return Get(); }
  GameObject& operator*() const { return *Get(); }

  // What a message can say of the handle: the object's path, or what became of it.
  [[nodiscard]] std::string Describe() const;

  friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
    return a.registry_ == b.registry_ && a.index_ == b.index_ && a.version_ == b.version_;
  }

 private:
  friend class ObjectRegistry;
  const ObjectRegistry* registry_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t version_ = 0;
};

// Stops the game because `ref` was used after its object was gone; the message names it.
[[noreturn]] void FailGoneObject(const ObjectRef& ref);

// The slot table behind object handles; owned by the engine. Each slot remembers the path of
// the last object it held, so that a handle used too late can say which object it meant.
class ObjectRegistry {
 public:
  ObjectRegistry() = default;
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  [[nodiscard]] ObjectRef Add(GameObject* object);
  void Remove(const ObjectRef& ref, std::string path);
  [[nodiscard]] GameObject* Resolve(std::uint32_t index, std::uint32_t version) const;
  // The path of the object that held the slot at `version`, if it is the one last removed.
  [[nodiscard]] const std::string* RemovedPath(std::uint32_t index, std::uint32_t version) const;

 private:
  struct Slot {
    GameObject* object = nullptr;
    std::uint32_t version = 0;
    std::string removedPath;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

}  // namespace homeward
