#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/resources.h"

namespace homeward {

// Keyframed animation content from assets/animations/. A clip changes how its object is drawn
// (scale, alpha, offset) and may switch a boolean field of a behaviour on the same object,
// which is how the token's entry animation tells the token to glide onto the board.
enum class AnimatedProperty { Scale, Alpha, OffsetX, OffsetY, Flag };

struct Keyframe {
  float time = 0.0F;
  float value = 0.0F;
};

struct AnimationTrack {
  AnimatedProperty property = AnimatedProperty::Scale;
  std::string behaviour;  // Flag tracks: the behaviour type and field they switch
  std::string field;
  std::vector<Keyframe> keys;

  // Linear between keys, held before the first and after the last; flags step at each key.
  [[nodiscard]] float Evaluate(float time) const;
};

struct AnimationClip {
  std::string name;
  float length = 0.0F;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
};

// Which clip answers which parameter. A boolean plays its clip in a loop while true (or its
// "false" clip while false); a trigger plays its clip once from the start; the entry clip plays
// once when the object first animates, chosen by a boolean set before that.
struct AnimatorController {
  struct BoolState {
    std::string parameter;
    const AnimationClip* whenTrue = nullptr;
    const AnimationClip* whenFalse = nullptr;
  };
  struct TriggerState {
    std::string trigger;
    const AnimationClip* clip = nullptr;
  };
  struct Entry {
    std::string parameter;
    const AnimationClip* whenTrue = nullptr;
    const AnimationClip* whenFalse = nullptr;
  };

  std::string name;
  std::vector<BoolState> bools;
  std::vector<TriggerState> triggers;
  std::optional<Entry> entry;
  std::vector<std::unique_ptr<AnimationClip>> clips;
};

// Loads controllers by name (the file assets/animations/NAME.xml) once per run.
class AnimationLibrary {
 public:
  explicit AnimationLibrary(const Resources& resources) : resources_(resources) {}

  // The controller, or an error message naming the file, line and what is wrong.
  [[nodiscard]] const AnimatorController* Get(const std::string& name, std::string& error);

 private:
  const Resources& resources_;
  std::vector<std::unique_ptr<AnimatorController>> controllers_;
};

// Parses one controller file; used by the library and by the fuzz target.
[[nodiscard]] std::unique_ptr<AnimatorController> ParseAnimatorController(
    const std::string& bytes, const std::string& fileName, std::string& error);

}  // namespace homeward
