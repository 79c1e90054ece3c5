#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animator.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/object_ref.h"
#include "platform/vector2.h"

namespace homeward {

class Engine;

// A node of a screen: a name, children in order, shown or hidden, an anchored position
// relative to its parent's centre and a size, with optional parts. The screen (or the engine,
// for objects that survive screen loads) owns the tree; everyone else holds an ObjectRef.
class GameObject {
 public:
  GameObject(Engine& engine, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] ObjectRef Ref() const { return ref_; }
  [[nodiscard]] Engine& engine() const { return *engine_; }

  [[nodiscard]] GameObject* Parent() const { return parent_; }
  [[nodiscard]] int ChildCount() const { return static_cast<int>(children_.size()); }
  [[nodiscard]] GameObject* Child(int index) const;
  [[nodiscard]] GameObject* FindChild(std::string_view name) const;
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& Children() const {
    return children_;
  }
  GameObject& AddChild(std::unique_ptr<GameObject> child);
  [[nodiscard]] std::unique_ptr<GameObject> DetachChild(GameObject& child);
  // Destroys a child where it stands, so that it still knows its whole path as it goes.
  void DestroyChild(GameObject& child);
  // "Board/Dice/P1" from the root of its tree.
  [[nodiscard]] std::string Path() const;

  [[nodiscard]] bool ActiveSelf() const { return active_; }
  [[nodiscard]] bool ActiveInHierarchy() const;
  // Showing a shown object does nothing. A change that shows it starts the animations of
  // everything shown with it afresh (a hidden object's animation does not stand where it was
  // left) and then calls OnEnable of the behaviours shown with it.
  void SetActive(bool active);

  [[nodiscard]] Vector2 Position() const { return position_; }
  void SetPosition(Vector2 position);
  // Moves without a trace record: the glides of tokens move every fixed step.
  void MoveTo(Vector2 position);
  [[nodiscard]] Vector2 Size() const { return size_; }
  void SetSize(Vector2 size);
  // The point of the object's own rectangle that stands at its position, as fractions of its
  // size from the lower left corner: (0.5, 0.5), the centre, unless the layout says otherwise.
  // Its children are placed from its position all the same.
  [[nodiscard]] Vector2 Pivot() const { return pivot_; }

  [[nodiscard]] Image* image() const { return image_.get(); }
  [[nodiscard]] TextLabel* text() const { return text_.get(); }
  [[nodiscard]] Button* button() const { return button_.get(); }
  [[nodiscard]] TextInput* input() const { return input_.get(); }
  [[nodiscard]] Canvas* canvas() const { return canvas_.get(); }
  [[nodiscard]] Animator* animator() const { return animator_.get(); }
  [[nodiscard]] AudioSource* audio() const { return audio_.get(); }

  Image& AddImage();
  TextLabel& AddText();
  Button& AddButton();
  TextInput& AddInput();
  Canvas& AddCanvas();
  Animator& AddAnimator(const AnimatorController& controller);
  AudioSource& AddAudio();
  Behaviour& AddBehaviour(std::unique_ptr<Behaviour> behaviour);

  [[nodiscard]] const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const {
    return behaviours_;
  }
  [[nodiscard]] Behaviour* FindBehaviour(std::string_view type) const;
  template <class T>
  [[nodiscard]] T* GetBehaviour() const {
    for (const auto& behaviour : behaviours_) {
      if (auto* typed = dynamic_cast<T*>(behaviour.get())) return typed;
    }
    return nullptr;
  }

  // A deep copy of this object's tree with its parts but without behaviours, which belong to
  // the layout's own objects only.
  [[nodiscard]] std::unique_ptr<GameObject> CloneTree() const;

 private:
  friend class LayoutLoader;
  friend class Engine;
  void CallOnEnable();
  void RestartAnimations();

  Engine* engine_;
  std::string name_;
  ObjectRef ref_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  bool active_ = true;
  Vector2 position_;
  Vector2 size_{100.0F, 100.0F};
  Vector2 pivot_{0.5F, 0.5F};
  std::unique_ptr<Image> image_;
  std::unique_ptr<TextLabel> text_;
  std::unique_ptr<Button> button_;
  std::unique_ptr<TextInput> input_;
  std::unique_ptr<Canvas> canvas_;
  std::unique_ptr<Animator> animator_;
  std::unique_ptr<AudioSource> audio_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

using ObjectRoots = std::vector<std::unique_ptr<GameObject>>;

// A child's index written out ("2"); nothing for anything else.
[[nodiscard]] std::optional<int> ParseChildIndex(std::string_view text);

// The object `steps` ("Board/Dice/P1") below `object`, each step the name of a child, or, with
// `indexSteps`, a child's index where no child has that name; `object` itself for no steps, and
// nothing when a step names no child.
[[nodiscard]] GameObject* WalkPath(GameObject* object, std::string_view steps,
                                   bool indexSteps = false);
// The object at `path` ("Canvas/Board/Dice/P1"): the first root of the lists, in their order,
// named like the path's first step, and the rest of the path below it.
[[nodiscard]] GameObject* FindPathIn(std::initializer_list<const ObjectRoots*> rootLists,
                                     std::string_view path);

}  // namespace homeward
