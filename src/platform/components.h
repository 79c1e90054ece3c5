#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/signal.h"
#include "platform/vector2.h"

namespace homeward {

class GameObject;

// The optional parts of a screen object. Each setter reports the change to the engine's trace,
// which is how scenario tests see what a player would see.

class Image {
 public:
  explicit Image(GameObject& owner) : owner_(&owner) {}

  [[nodiscard]] const std::string& Sprite() const { return sprite_; }
  void SetSprite(const std::string& sprite);
  // A picture switched off is not drawn, while its object stays shown and keeps its children.
  [[nodiscard]] bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  [[nodiscard]] Color GetColor() const { return color_; }
  void SetColor(Color color);
  [[nodiscard]] bool PreserveAspect() const { return preserveAspect_; }

 private:
  friend class LayoutLoader;
  friend class GameObject;
  GameObject* owner_;
  std::string sprite_;
  bool enabled_ = true;
  bool preserveAspect_ = false;
  Color color_;
};

enum class TextAlign { Left, Center, Right };

class TextLabel {
 public:
  explicit TextLabel(GameObject& owner) : owner_(&owner) {}

  [[nodiscard]] const std::string& Text() const { return text_; }
  void SetText(std::string_view text);
  [[nodiscard]] Color GetColor() const { return color_; }
  void SetColor(Color color);
  [[nodiscard]] float FontSize() const { return fontSize_; }
  [[nodiscard]] TextAlign Align() const { return align_; }
  [[nodiscard]] bool Bold() const { return bold_; }
  // A name, say: drawn on one line, smaller where it would not fit, rather than wrapped.
  [[nodiscard]] bool OneLine() const { return oneLine_; }

 private:
  friend class LayoutLoader;
  friend class GameObject;
  GameObject* owner_;
  std::string text_;
  Color color_{0.1F, 0.1F, 0.1F, 1.0F};
  float fontSize_ = 32.0F;
  TextAlign align_ = TextAlign::Center;
  bool bold_ = false;
  bool oneLine_ = false;
};

// The keys a layout can bind to a button, so that a keyboard player presses what a tap would.
enum class ShortcutKey : std::uint8_t { Enter, Space, Digit1, Digit2, Digit3, Digit4 };

class Button {
 public:
  explicit Button(GameObject& owner) : owner_(&owner) {}

  [[nodiscard]] bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // Calls the handler the layout bound to this button.
  void Click() const;
  // Whether a tap does something: a dialog's backdrop is a button that only stops taps.
  [[nodiscard]] bool Handled() const { return static_cast<bool>(onClick_); }
  [[nodiscard]] bool AnswersKey(ShortcutKey key) const {
    return (keys_ & (1U << static_cast<unsigned>(key))) != 0;
  }

 private:
  friend class LayoutLoader;
  friend class GameObject;
  GameObject* owner_;
  bool interactable_ = true;
  std::uint8_t keys_ = 0;
  std::function<void()> onClick_;
};

// Why a text field did not take all that was typed into it.
enum class TextRefusal : std::uint8_t {
  Limit,       // it holds as many characters as it takes
  Undrawable,  // no font can draw the character
};

class TextInput {
 public:
  explicit TextInput(GameObject& owner) : owner_(&owner) {}

  [[nodiscard]] const std::string& Text() const { return text_; }
  // Cuts the text to the character limit, counted in code points.
  void SetText(std::string_view text);
  [[nodiscard]] int CharacterLimit() const { return characterLimit_; }
  [[nodiscard]] bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // What the field shows, greyed, while its text is empty: the name a seat has until the
  // players give it one. The first character typed takes its place.
  [[nodiscard]] const std::string& Hint() const { return hint_; }
  void SetHint(std::string_view hint);
  // The field was given less than was typed; its screen says why.
  void Refuse(TextRefusal why);
  [[nodiscard]] Signal<TextRefusal>& Refused() { return refused_; }

 private:
  friend class LayoutLoader;
  friend class GameObject;
  GameObject* owner_;
  std::string text_;
  std::string hint_;
  int characterLimit_ = 0;
  bool interactable_ = true;
  Signal<TextRefusal> refused_;
};

// Lifts its object and everything under it without a canvas of its own above whatever has a
// lower order, anywhere on the screen.
class Canvas {
 public:
  explicit Canvas(GameObject& owner) : owner_(&owner) {}

  [[nodiscard]] int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);

 private:
  friend class LayoutLoader;
  friend class GameObject;
  GameObject* owner_;
  int sortingOrder_ = 0;
};

class AudioSource {
 public:
  AudioSource(GameObject& owner, std::uint32_t id) : owner_(&owner), id_(id) {}

  [[nodiscard]] const std::string& Clip() const { return clip_; }
  void SetClip(const std::string& clip);
  void Play();
  void Stop();
  [[nodiscard]] bool IsPlaying() const;
  [[nodiscard]] bool Muted() const { return muted_; }
  void SetMuted(bool muted);
  [[nodiscard]] bool Loop() const { return loop_; }
  [[nodiscard]] std::uint32_t Id() const { return id_; }
  [[nodiscard]] bool PlayOnAwake() const { return playOnAwake_; }

 private:
  friend class LayoutLoader;
  friend class GameObject;
  GameObject* owner_;
  std::uint32_t id_;
  std::string clip_;
  bool loop_ = false;
  bool muted_ = false;
  bool playOnAwake_ = false;
};

// Counts code points of UTF-8 text and cuts it after `limit` of them (0 means no limit).
[[nodiscard]] std::string LimitCodePoints(std::string_view text, int limit);

}  // namespace homeward
