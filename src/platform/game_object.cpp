/*
 * Keeps a tree of named nodes in step with the engine. A node enters itself in the engine's object
 * table when built and leaves it when destroyed, so the engine must outlive its nodes. A parent
 * owns its children, while parent_ is a bare pointer back that Path and ActiveInHierarchy climb.
 * Changes to the tree, to visibility, position or size are reported through PictureChanged, and
 * the free functions at the end turn written paths into nodes.
 */
#include "platform/game_object.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/engine.h"

namespace homeward {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), ref_(engine.Objects().Add(this)) {}

GameObject::~GameObject() {
  // Children go first, while this node's name and parent_ still stand, so that each can give
  // Remove its full path.
  children_.clear();
  engine_->Forget(*this);
  engine_->Objects().Remove(ref_, Path());
}

GameObject* GameObject::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->name_ == name) return child.get();
  }
  return nullptr;
}

GameObject& GameObject::AddChild(std::unique_ptr<GameObject> child) {
  engine_->Changes().PictureChanged();
  child->parent_ = this;
  children_.push_back(std::move(child));
  return *children_.back();
}

std::unique_ptr<GameObject> GameObject::DetachChild(GameObject& child) {
  auto found = std::find_if(children_.begin(), children_.end(),
                            [&child](const auto& owned) { return owned.get() == &child; });
  if (found == children_.end()) return nullptr;
  std::unique_ptr<GameObject> detached = std::move(*found);
  children_.erase(found);
  engine_->Changes().PictureChanged();
  // Without this, Path and ActiveInHierarchy would go on climbing into the old tree.
  detached->parent_ = nullptr;
  return detached;
}

void GameObject::DestroyChild(GameObject& child) {
  auto found = std::find_if(children_.begin(), children_.end(),
                            [&child](const auto& owned) { return owned.get() == &child; });
  if (found == children_.end()) return;
  // Unlike in DetachChild, parent_ stays set. The node dies when this function returns: it is out
  // of children_ by then, yet its destructor can still build a path like "Board/Dice/P1".
  const std::unique_ptr<GameObject> doomed = std::move(*found);
  children_.erase(found);
  engine_->Changes().PictureChanged();
}

std::string GameObject::Path() const {
  if (parent_ == nullptr) return name_;
  return parent_->Path() + "/" + name_;
}

bool GameObject::ActiveInHierarchy() const {
  for (const GameObject* object = this; object != nullptr; object = object->parent_) {
    if (!object->active_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  engine_->Changes().PictureChanged();
  if (engine_->Tracing()) engine_->Trace(active ? "show" : "hide", {{"object", Path()}});
  // Under a hidden ancestor nothing starts yet. The flag is kept, and once the last hidden
  // ancestor is shown, the two walks below reach this node from there.
  if (active && ActiveInHierarchy()) {
    // All of them before any OnEnable, which may already start one of them anew.
    RestartAnimations();
    CallOnEnable();
  }
}

void GameObject::RestartAnimations() {
  if (animator_) animator_->Restart();
  // A hidden child is skipped with everything below it; showing it later starts a walk of its own
  // from SetActive.
  for (const auto& child : children_) {
    if (child->active_) child->RestartAnimations();
  }
}

void GameObject::CallOnEnable() {
  for (const auto& behaviour : behaviours_) behaviour->OnEnable();
  for (const auto& child : children_) {
    if (child->active_) child->CallOnEnable();
  }
}

void GameObject::SetPosition(Vector2 position) {
  MoveTo(position);
  if (engine_->Tracing()) {
    engine_->Trace("position", {{"object", Path()}, {"x", position.x}, {"y", position.y}});
  }
}

void GameObject::MoveTo(Vector2 position) {
  // Stored even when equal, so that a zero keeps the sign it was given.
  const bool moved = !(position_ == position);
  position_ = position;
  if (moved) engine_->Changes().PictureChanged();
}

void GameObject::SetSize(Vector2 size) {
  const bool resized = !(size_ == size);
  size_ = size;
  if (resized) engine_->Changes().PictureChanged();
}

// A second call destroys the earlier part, so references to that one must not be used afterwards.
// The other Add methods that fill a single part work alike.
Image& GameObject::AddImage() {
  image_ = std::make_unique<Image>(*this);
  return *image_;
}

TextLabel& GameObject::AddText() {
  text_ = std::make_unique<TextLabel>(*this);
  return *text_;
}

Button& GameObject::AddButton() {
  button_ = std::make_unique<Button>(*this);
  return *button_;
}

TextInput& GameObject::AddInput() {
  input_ = std::make_unique<TextInput>(*this);
  return *input_;
}

Canvas& GameObject::AddCanvas() {
  canvas_ = std::make_unique<Canvas>(*this);
  return *canvas_;
}

Animator& GameObject::AddAnimator(const AnimatorController& controller) {
  animator_ = std::make_unique<Animator>(*this, controller);
  return *animator_;
}

AudioSource& GameObject::AddAudio() {
  audio_ = std::make_unique<AudioSource>(*this, engine_->NextAudioId());
  return *audio_;
}

Behaviour& GameObject::AddBehaviour(std::unique_ptr<Behaviour> behaviour) {
  // Both links are set before Adopt, so the engine is not handed an unbound behaviour.
  behaviour->gameObject_ = this;
  behaviour->engine_ = engine_;
  behaviours_.push_back(std::move(behaviour));
  engine_->Adopt(*behaviours_.back());
  return *behaviours_.back();
}

Behaviour* GameObject::FindBehaviour(std::string_view type) const {
  for (const auto& behaviour : behaviours_) {
    if (behaviour->TypeName() == type) return behaviour.get();
  }
  return nullptr;
}

std::unique_ptr<GameObject> GameObject::CloneTree() const {
  auto copy = std::make_unique<GameObject>(*engine_, name_);
  // Written directly, not through SetActive or SetPosition, so that copying these values records
  // no "show", "hide" or "position" and calls no OnEnable.
  copy->active_ = active_;
  copy->position_ = position_;
  copy->size_ = size_;
  copy->pivot_ = pivot_;
  if (image_) {
    Image& image = copy->AddImage();
    image.sprite_ = image_->sprite_;
    image.enabled_ = image_->enabled_;
    image.preserveAspect_ = image_->preserveAspect_;
    image.color_ = image_->color_;
  }
  if (text_) {
    TextLabel& text = copy->AddText();
    text.text_ = text_->text_;
    text.color_ = text_->color_;
    text.fontSize_ = text_->fontSize_;
    text.align_ = text_->align_;
    text.bold_ = text_->bold_;
    text.oneLine_ = text_->oneLine_;
  }
  if (button_) {
    Button& button = copy->AddButton();
    button.interactable_ = button_->interactable_;
    button.keys_ = button_->keys_;
    button.onClick_ = button_->onClick_;
  }
  if (input_) {
    TextInput& input = copy->AddInput();
    input.text_ = input_->text_;
    input.hint_ = input_->hint_;
    input.characterLimit_ = input_->characterLimit_;
    input.interactable_ = input_->interactable_;
  }
  if (canvas_) copy->AddCanvas().sortingOrder_ = canvas_->sortingOrder_;
  // Only the controller is passed on; the copy gets a new animator, not the progress of this one.
  if (animator_) copy->AddAnimator(animator_->Controller());
  if (audio_) {
    // AddAudio asks the engine for another id, so the copy is a source of its own. Whether the
    // original is playing is not carried over.
    AudioSource& audio = copy->AddAudio();
    audio.clip_ = audio_->clip_;
    audio.loop_ = audio_->loop_;
    audio.muted_ = audio_->muted_;
  }
  for (const auto& child : children_) copy->AddChild(child->CloneTree());
  return copy;
}

std::optional<int> ParseChildIndex(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be the number: "2" gives 2, but "2x" stops before the end, an empty text
  // or a number too big for int sets error, and "-1" fails the last test.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

GameObject* WalkPath(GameObject* object, std::string_view steps, bool indexSteps) {
  size_t start = 0;
  while (object != nullptr && start < steps.size()) {
    size_t end = steps.find('/', start);
    if (end == std::string_view::npos) end = steps.size();
    const std::string_view step = steps.substr(start, end - start);
    // The name is tried before the index, so a child called "2" wins over the third child.
    GameObject* child = object->FindChild(step);
    if (child == nullptr && indexSteps) {
      const std::optional<int> index = ParseChildIndex(step);
      child = index ? object->Child(*index) : nullptr;
    }
    object = child;
    // For "Board/2" start goes 0, 6, 8 and the loop ends past the size of 7. "Board/" ends at 6,
    // so a closing slash changes nothing, while the empty step in "Board//P1" matches only a child
    // with an empty name.
    start = end + 1;
  }
  return object;
}

GameObject* FindPathIn(std::initializer_list<const ObjectRoots*> rootLists, std::string_view path) {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const ObjectRoots* roots : rootLists) {
    for (const auto& root : *roots) {
      if (root->Name() != first) continue;
      // The first root of that name decides: when the rest is not found below it, later roots of
      // the same name are not tried. A path without a slash is handled apart because npos + 1
      // wraps to 0, which would walk the whole path again below the root.
      return slash == std::string_view::npos ? root.get()
                                             : WalkPath(root.get(), path.substr(slash + 1));
    }
  }
  return nullptr;
}

}  // namespace homeward
