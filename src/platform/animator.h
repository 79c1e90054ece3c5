#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation_clip.h"
#include "platform/change_tracker.h"
#include "platform/vector2.h"

namespace homeward {

class GameObject;

// The animation controller of one object: boolean parameters and triggers, played on scaled
// game time. It only changes how the object is drawn, never its position, so the game logic
// always reads the positions it set itself.
class Animator {
 public:
  Animator(GameObject& owner, const AnimatorController& controller);

  [[nodiscard]] bool GetBool(std::string_view parameter) const;
  void SetBool(std::string_view parameter, bool value);
  void SetTrigger(std::string_view trigger);
  [[nodiscard]] bool Enabled() const { return enabled_; }

  // Advances the clips by `deltaTime` seconds of scaled time.
  void Update(float deltaTime);
  // Plays from the start again, as when the object was first shown: triggered clips are
  // dropped, every boolean's clip starts over for the value it holds, and the entry clip comes
  // again. The parameters keep their values.
  void Restart();
  // What this animator will do to the picture as time goes on: nothing, loop, or play a clip
  // that ends (the entry clip counts from before it starts).
  [[nodiscard]] Motion Outlook() const;

  [[nodiscard]] float Scale() const { return scale_; }
  [[nodiscard]] float Alpha() const { return alpha_; }
  [[nodiscard]] Vector2 Offset() const { return offset_; }
  [[nodiscard]] const AnimatorController& Controller() const { return *controller_; }

 private:
  struct Playing {
    const AnimationClip* clip;
    float time;
    bool once;
    int boolState;  // index into the controller's bools, or -1 for triggers and the entry
  };
  struct Parameter {
    std::string name;
    bool value;
  };

  Parameter* FindParameter(std::string_view name);
  const Parameter* FindParameter(std::string_view name) const;
  void StartBoolClip(int state, bool value);
  // Recomputes the draw modifiers; true when they changed.
  bool Apply();
  void ApplyFlags(const AnimationClip& clip, float time);

  GameObject* owner_;
  const AnimatorController* controller_;
  std::vector<Parameter> parameters_;
  std::vector<Playing> playing_;
  bool enabled_ = true;
  bool entered_ = false;
  float scale_ = 1.0F;
  float alpha_ = 1.0F;
  Vector2 offset_;
};

}  // namespace homeward
