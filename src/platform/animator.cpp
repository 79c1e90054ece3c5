/*
 * Plays a controller's clips on one game object and mixes them into a single scale, alpha and
 * offset. SetBool, SetTrigger and Restart change the list of playing clips, Update moves their
 * times forward, and Apply computes the mix afresh from that list. Flag tracks take another path:
 * ApplyFlags writes them straight into boolean fields of the object's behaviours.
 */
#include "platform/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/game_object.h"

namespace homeward {

namespace {

// Finds one boolean field of a behaviour by the name it binds it under.
class FlagFinder final : public IgnoringFieldVisitor {
 public:
  explicit FlagFinder(std::string_view wanted) : wanted_(wanted) {}
  bool* found = nullptr;

  // The address points into the behaviour itself, so ApplyFlags can write the field through it. It
  // stays null when no name matches.
  void Flag(std::string_view name, bool& value) override {
    if (name == wanted_) found = &value;
  }

 private:
  std::string_view wanted_;
};

}  // namespace

Animator::Animator(GameObject& owner, const AnimatorController& controller)
    : owner_(&owner), controller_(&controller) {
  for (const auto& state : controller.bools) parameters_.push_back({state.parameter, false});
  if (controller.entry && !FindParameter(controller.entry->parameter)) {
    parameters_.push_back({controller.entry->parameter, false});
  }
  playing_.reserve(controller.clips.size() + 2);
  // Parameters start false, so the whenFalse clips begin here and their flags are written during
  // construction.
  for (size_t i = 0; i < controller.bools.size(); ++i) StartBoolClip(static_cast<int>(i), false);
}

Animator::Parameter* Animator::FindParameter(std::string_view name) {
  for (Parameter& parameter : parameters_) {
    if (parameter.name == name) return &parameter;
  }
  return nullptr;
}

const Animator::Parameter* Animator::FindParameter(std::string_view name) const {
  for (const Parameter& parameter : parameters_) {
    if (parameter.name == name) return &parameter;
  }
  return nullptr;
}

bool Animator::GetBool(std::string_view parameter) const {
  const Parameter* found = FindParameter(parameter);
  return found != nullptr && found->value;
}

void Animator::SetBool(std::string_view parameter, bool value) {
  Parameter* found = FindParameter(parameter);
  if (found == nullptr) {
    parameters_.push_back({std::string(parameter), false});
    found = &parameters_.back();
  }
  // Setting the same value again must not send a running clip back to 0. A name added just above
  // starts as false, so setting it to false also ends here.
  if (found->value == value) return;
  found->value = value;
  Engine& engine = owner_->engine();
  if (engine.Tracing()) {
    engine.Trace("animBool",
                 {{"object", owner_->Path()}, {"parameter", parameter}, {"value", value}});
  }
  for (size_t i = 0; i < controller_->bools.size(); ++i) {
    if (controller_->bools[i].parameter == parameter) StartBoolClip(static_cast<int>(i), value);
  }
  Apply();
  engine.Changes().PictureChanged();
}

// Drops the clip this boolean was playing before adding the other, so a state has at most one clip
// in the list. Flags for time 0 are written at once instead of waiting for the next Update.
void Animator::StartBoolClip(int state, bool value) {
  std::erase_if(playing_, [state](const Playing& p) { return p.boolState == state; });
  const AnimatorController::BoolState& bools = controller_->bools[static_cast<size_t>(state)];
  const AnimationClip* clip = value ? bools.whenTrue : bools.whenFalse;
  if (clip == nullptr) return;
  playing_.push_back({clip, 0.0F, !clip->loop, state});
  ApplyFlags(*clip, 0.0F);
}

// Parameters keep their values and trigger clips are dropped. Clearing `entered_` makes the next
// Update start the entry clip again.
void Animator::Restart() {
  playing_.clear();
  entered_ = false;
  for (size_t i = 0; i < controller_->bools.size(); ++i) {
    StartBoolClip(static_cast<int>(i), GetBool(controller_->bools[i].parameter));
  }
  Apply();
}

void Animator::SetTrigger(std::string_view trigger) {
  Engine& engine = owner_->engine();
  if (engine.Tracing()) {
    engine.Trace("animTrigger", {{"object", owner_->Path()}, {"trigger", trigger}});
  }
  for (const auto& state : controller_->triggers) {
    if (state.trigger != trigger) continue;
    // The match is by clip, so a running copy starts over instead of being mixed in twice, even if
    // a boolean or the entry started it. The new one plays once even when the clip loops, and -1
    // keeps StartBoolClip from removing it.
    std::erase_if(playing_, [&state](const Playing& p) { return p.clip == state.clip; });
    playing_.push_back({state.clip, 0.0F, true, -1});
    ApplyFlags(*state.clip, 0.0F);
  }
  Apply();
  engine.Changes().PictureChanged();
}

void Animator::ApplyFlags(const AnimationClip& clip, float time) {
  for (const AnimationTrack& track : clip.tracks) {
    if (track.property != AnimatedProperty::Flag) continue;
    Behaviour* behaviour = owner_->FindBehaviour(track.behaviour);
    if (behaviour == nullptr) continue;
    FlagFinder finder(track.field);
    behaviour->Fields(finder);
    // Values from 0.5 up count as true. A behaviour or field that is not found is skipped
    // silently.
    if (finder.found != nullptr) *finder.found = track.Evaluate(time) >= 0.5F;
  }
}

void Animator::Update(float deltaTime) {
  if (!entered_) {
    entered_ = true;
    if (controller_->entry) {
      const auto& entry = *controller_->entry;
      // Chosen at the first Update and not in the constructor, so that a boolean set in between
      // still counts.
      const AnimationClip* clip = GetBool(entry.parameter) ? entry.whenTrue : entry.whenFalse;
      if (clip != nullptr) playing_.push_back({clip, 0.0F, !clip->loop, -1});
    }
  }
  if (playing_.empty()) return;
  for (Playing& playing : playing_) {
    playing.time += deltaTime;
    const AnimationClip& clip = *playing.clip;
    if (playing.once) {
      // Capped so that a long step still lands on the end: in a clip of 0.5, time 0.58 is
      // evaluated at 0.5.
      ApplyFlags(clip, std::min(playing.time, clip.length));
    } else {
      // Keeps the overshoot, so a loop does not drift: with length 2, time 2.2 continues at 0.2.
      playing.time = std::fmod(playing.time, clip.length);
      ApplyFlags(clip, playing.time);
    }
  }
  // Finished clips go after their last flags are written but before Apply, so their end picture is
  // not held and the mix falls back to the remaining clips.
  std::erase_if(playing_, [](const Playing& p) { return p.once && p.time >= p.clip->length; });
  if (Apply()) owner_->engine().Changes().AnimationMoved();
}

// A clip that plays once outranks looping ones, and an entry clip still waiting for the first
// Update already counts as moving.
Motion Animator::Outlook() const {
  if (!entered_ && controller_->entry) return Motion::Moving;
  Motion motion = Motion::Still;
  for (const Playing& playing : playing_) {
    if (playing.once) return Motion::Moving;
    motion = Motion::Looping;
  }
  return motion;
}

// Starts from the neutral 1, 1 and zero offset, so no trace of removed clips stays. Scale and
// alpha multiply while offsets add: clips at scale 1.2 and 0.5 together give 0.6. The result tells
// whether the mix differs from the previous one, which Update uses to report movement.
bool Animator::Apply() {
  const float scale = scale_;
  const float alpha = alpha_;
  const Vector2 offset = offset_;
  scale_ = 1.0F;
  alpha_ = 1.0F;
  offset_ = {};
  for (const Playing& playing : playing_) {
    float time = std::min(playing.time, playing.clip->length);
    for (const AnimationTrack& track : playing.clip->tracks) {
      float value = track.Evaluate(time);
      switch (track.property) {
        case AnimatedProperty::Scale:
          scale_ *= value;
          break;
        case AnimatedProperty::Alpha:
          alpha_ *= value;
          break;
        case AnimatedProperty::OffsetX:
          offset_.x += value;
          break;
        case AnimatedProperty::OffsetY:
          offset_.y += value;
          break;
        case AnimatedProperty::Flag:
          break;
      }
    }
  }
  return scale != scale_ || alpha != alpha_ || !(offset == offset_);
}

}  // namespace homeward
