#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object_ref.h"
#include "platform/sequence.h"
#include "platform/vector2.h"

namespace homeward {

class Behaviour;
class Engine;
class GameObject;
class Resources;

// Sprite and clip names as the layout gives them; the loader checks that each one exists.
struct SpriteName {
  std::string name;
};
struct ClipName {
  std::string name;
};

// The argument a layout passes to a button handler ("Game.ThrowDice" with argument 1).
class HandlerArg {
 public:
  HandlerArg() = default;
  explicit HandlerArg(std::string text) : text_(std::move(text)) {}
  [[nodiscard]] int Int() const;
  [[nodiscard]] bool Bool() const;
  [[nodiscard]] const std::string& Text() const { return text_; }

 private:
  std::string text_;
};
using Handler = std::function<void(const HandlerArg&)>;

// A weak reference to another behaviour of the screen, typed. Like an object handle it stops the
// game with a message naming the object when it is used after that object is gone; TryGet
// gives nothing then.
template <class T>
class BehaviourRef {
 public:
  BehaviourRef() = default;
  BehaviourRef(ObjectRef object, T* behaviour) : object_(object), behaviour_(behaviour) {}
  [[nodiscard]] T* Get() const {
    if (TryGet() == nullptr) FailGoneObject(object_);
    return behaviour_;
  }
  [[nodiscard]] T* TryGet() const { return object_.Alive() ? behaviour_ : nullptr; }
  [[nodiscard]] const ObjectRef& Object() const { return object_; }
  T* operator->() const { return Get(); }
  [[nodiscard]] explicit operator bool() const { return TryGet() != nullptr; }

 private:
  ObjectRef object_;
  T* behaviour_ = nullptr;
};

// One place per behaviour names every field the layout fills, every handler its buttons call
// and every flag an animation may switch. The layout loader, the animation flags and the test
// driver's selectors all walk that one list with their own visitor.
class FieldVisitor {
 public:
  FieldVisitor() = default;
  FieldVisitor(const FieldVisitor&) = delete;
  FieldVisitor& operator=(const FieldVisitor&) = delete;
  virtual ~FieldVisitor() = default;

  virtual void Object(std::string_view name, ObjectRef& ref) = 0;
  virtual void Objects(std::string_view name, std::vector<ObjectRef>& refs) = 0;
  virtual void Number(std::string_view name, float& value) = 0;
  virtual void Integer(std::string_view name, int& value) = 0;
  virtual void Position(std::string_view name, Vector2& value) = 0;
  virtual void Positions(std::string_view name, std::vector<Vector2>& values) = 0;
  virtual void Sprite(std::string_view name, SpriteName& sprite) = 0;
  virtual void Sprites(std::string_view name, std::vector<SpriteName>& sprites) = 0;
  virtual void Clip(std::string_view name, ClipName& clip) = 0;
  // Words the layout gives as they stand: a preference key, for example.
  virtual void Text(std::string_view name, std::string& value) = 0;
  virtual void Texts(std::string_view name, std::vector<std::string>& values) = 0;
  // Text IDs, given like words; the start check makes sure the text table has each of them.
  virtual void TextId(std::string_view name, std::string& id) = 0;
  virtual void TextIds(std::string_view name, std::vector<std::string>& ids) = 0;
  virtual void Colour(std::string_view name, Color& colour) = 0;
  // A reference to a behaviour of type `type` on another object.
  virtual void Reference(std::string_view name, std::string_view type, ObjectRef& object,
                         Behaviour*& behaviour) = 0;
  // A boolean that animations may switch; the layout may also give its first value.
  virtual void Flag(std::string_view name, bool& value) = 0;
  virtual void Bind(std::string_view handlerName, Handler handler) = 0;

  // A reference to a behaviour of type T, by the type name T gives itself. Visitors that only
  // look (animation flags, the test driver's selectors) see the reference as it is bound and
  // leave it so; only the layout's binder gives it a new target.
  template <class T>
  void Reference(std::string_view name, BehaviourRef<T>& ref) {
    ObjectRef object = ref.Object();
    Behaviour* behaviour = ref.TryGet();
    Reference(name, T::kTypeName, object, behaviour);
    if (behaviour != ref.TryGet() || !(object == ref.Object())) {
      ref = BehaviourRef<T>(object, dynamic_cast<T*>(behaviour));
    }
  }
};

// A visitor that ignores every kind of field; finders override the one kind they look for.
class IgnoringFieldVisitor : public FieldVisitor {
 public:
  void Object(std::string_view, ObjectRef&) override {}
  void Objects(std::string_view, std::vector<ObjectRef>&) override {}
  void Number(std::string_view, float&) override {}
  void Integer(std::string_view, int&) override {}
  void Position(std::string_view, Vector2&) override {}
  void Positions(std::string_view, std::vector<Vector2>&) override {}
  void Sprite(std::string_view, SpriteName&) override {}
  void Sprites(std::string_view, std::vector<SpriteName>&) override {}
  void Clip(std::string_view, ClipName&) override {}
  void Text(std::string_view, std::string&) override {}
  void Texts(std::string_view, std::vector<std::string>&) override {}
  void TextId(std::string_view, std::string&) override {}
  void TextIds(std::string_view, std::vector<std::string>&) override {}
  void Colour(std::string_view, Color&) override {}
  void Reference(std::string_view, std::string_view, ObjectRef&, Behaviour*&) override {}
  void Flag(std::string_view, bool&) override {}
  void Bind(std::string_view, Handler) override {}
};

// The base of every controller and component that the engine calls (Game, MainMenu,
// TokenButton, ...). Behaviours belong to their object and die with it; the sequences they
// start are cancelled with them. Each one names its type once, in a `kTypeName` that its
// TypeName returns and under which the registry and layouts know it.
class Behaviour {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;
  virtual ~Behaviour() = default;

  [[nodiscard]] virtual std::string_view TypeName() const = 0;
  virtual void Fields(FieldVisitor& /*visitor*/) {}

  // When the screen's objects have been created.
  virtual void Awake() {}
  // When the object goes from hidden to shown (and after Awake for objects shown at load).
  virtual void OnEnable() {}
  // Just before the first frame.
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  // When the run is about to end from outside the game: its window was closed or the system
  // asked it to stop. What the player changed and the game has not stored yet is stored here.
  virtual void OnApplicationQuit() {}

  // The name under which the test driver can dump this behaviour's state, if it offers one.
  [[nodiscard]] virtual std::string_view DumpName() const { return {}; }
  virtual void Dump(nlohmann::json& /*out*/) const {}

  [[nodiscard]] GameObject& gameObject() const { return *gameObject_; }
  [[nodiscard]] Engine& engine() const { return *engine_; }

 protected:
  void StartSequence(Sequence sequence);

 private:
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  Engine* engine_ = nullptr;
};

// What the game's texts need of the content: the text IDs its code shows besides those its
// layouts name, and the check that says which of all these the text table lacks, or lacks in a
// language. The engine knows no text table; the game that has one gives it here.
struct TextRequirements {
  using TextIdSet = std::set<std::string, std::less<>>;
  using Check = std::function<std::optional<std::string>(const Resources& resources,
                                                         const TextIdSet& textIds)>;

  std::vector<std::string> shownByCode;
  Check check;
};

// Maps the type names used in layouts to constructors, and keeps what the behaviours' texts
// need of the content, for the start check.
class BehaviourRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Behaviour>()>;

  void Register(std::string type, Factory factory);
  template <class T>
  void Register() {
    Register(std::string(T::kTypeName), [] { return std::make_unique<T>(); });
  }
  [[nodiscard]] std::unique_ptr<Behaviour> Create(std::string_view type) const;
  [[nodiscard]] bool Knows(std::string_view type) const;

  void RequireTexts(TextRequirements requirements) { texts_ = std::move(requirements); }
  // Nothing when no text table was given: the content then needs no texts.
  [[nodiscard]] const std::optional<TextRequirements>& Texts() const { return texts_; }

  // A preference whose value is a secret of the player's own store (a key the game signs
  // with): the engine never traces it and the tools never dump it.
  void KeepPreferenceSecret(std::string key) { secretPreferences_.push_back(std::move(key)); }
  [[nodiscard]] bool IsSecretPreference(std::string_view key) const;

 private:
  std::vector<std::pair<std::string, Factory>> factories_;
  std::optional<TextRequirements> texts_;
  std::vector<std::string> secretPreferences_;
};

}  // namespace homeward
