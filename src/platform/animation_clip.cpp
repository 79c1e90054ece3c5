/*
 * Turns a controller's XML into clips with keyed tracks, plus the booleans, triggers and entry
 * that choose among them, and computes a track's value at a given time. Clips are parsed before
 * anything that names one, because the choosers keep plain pointers into the controller's own clip
 * list. A problem ends parsing with a null result and a message giving file and line. The library
 * keeps what it has parsed and hands out pointers to controllers it still owns.
 */
#include "platform/animation_clip.h"

#include <algorithm>
#include <pugixml.hpp>

#include "platform/xml_errors.h"

namespace homeward {

// Between keys (0, 1) and (0.5, 2), time 0.25 gives f = 0.5 and the result 1.5. A track without
// keys gives 0.
float AnimationTrack::Evaluate(float time) const {
  if (keys.empty()) return 0.0F;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    // The first key later than `time` closes the interval. Of two keys at the same time the one
    // listed last therefore opens the next interval, which makes the value jump there.
    if (time < keys[i].time) {
      const Keyframe& a = keys[i - 1];
      const Keyframe& b = keys[i];
      if (property == AnimatedProperty::Flag) return a.value;
      float span = b.time - a.time;
      float f = span > 0.0F ? (time - a.time) / span : 1.0F;
      return a.value + (b.value - a.value) * f;
    }
  }
  // Reached when none of the comparisons hold, as with a time that is NaN.
  return keys.back().value;
}

namespace {

struct Parser {
  const std::string& bytes;
  const std::string& file;
  std::string& error;

  // Returning false lets a method record the message and leave in one statement. Each call
  // overwrites `error`.
  bool Fail(const pugi::xml_node& node, const std::string& what) {
    error = file + ":" + std::to_string(LineOf(bytes, node)) + ": <" + node.name() + ">: " + what;
    return false;
  }

  bool Track(const pugi::xml_node& node, AnimationTrack& track) {
    std::string property = node.attribute("property").as_string();
    if (property == "scale")
      track.property = AnimatedProperty::Scale;
    else if (property == "alpha")
      track.property = AnimatedProperty::Alpha;
    else if (property == "offsetX")
      track.property = AnimatedProperty::OffsetX;
    else if (property == "offsetY")
      track.property = AnimatedProperty::OffsetY;
    else if (property == "flag")
      track.property = AnimatedProperty::Flag;
    else
      return Fail(node, "unknown property '" + property + "'");
    if (track.property == AnimatedProperty::Flag) {
      std::string field = node.attribute("field").as_string();
      // The first dot splits the text: "A.b" gives behaviour "A" and field "b". Text without a
      // dot, or with nothing before or after it, is refused.
      size_t dot = field.find('.');
      if (dot == std::string::npos || dot == 0 || dot + 1 == field.size()) {
        return Fail(node, "a flag track needs field=\"Behaviour.field\"");
      }
      track.behaviour = field.substr(0, dot);
      track.field = field.substr(dot + 1);
    }
    for (pugi::xml_node key : node.children("key")) {
      if (!key.attribute("t") || !key.attribute("v")) return Fail(key, "a key needs t and v");
      track.keys.push_back({key.attribute("t").as_float(), key.attribute("v").as_float()});
    }
    if (track.keys.empty()) return Fail(node, "a track needs at least one key");
    // Evaluate searches forward and needs this order. The comparison is strict, so keys at equal
    // times pass.
    if (!std::is_sorted(track.keys.begin(), track.keys.end(),
                        [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; })) {
      return Fail(node, "keys must be in time order");
    }
    return true;
  }

  // An absent name is an error only when `required`, an unknown name in either case. `ok` is
  // cleared here but never set, so the caller starts it as true and can test it once after several
  // calls. If two of them fail, `error` holds the later message.
  const AnimationClip* ClipNamed(const AnimatorController& controller, const pugi::xml_node& node,
                                 const char* attribute, bool required, bool& ok) {
    std::string name = node.attribute(attribute).as_string();
    if (name.empty()) {
      if (required) ok = Fail(node, std::string("missing ") + attribute);
      return nullptr;
    }
    for (const auto& clip : controller.clips) {
      if (clip->name == name) return clip.get();
    }
    ok = Fail(node, "missing clip '" + name + "'");
    return nullptr;
  }
};

}  // namespace

std::unique_ptr<AnimatorController> ParseAnimatorController(const std::string& bytes,
                                                            const std::string& fileName,
                                                            std::string& error) {
  pugi::xml_document document;
  if (std::optional<std::string> malformed = ParseXml(document, bytes, fileName)) {
    error = *malformed;
    return nullptr;
  }
  Parser parser{bytes, fileName, error};
  pugi::xml_node root = document.child("controller");
  if (!root) {
    error = fileName + ":1: the root element must be <controller>";
    return nullptr;
  }
  auto controller = std::make_unique<AnimatorController>();
  controller->name = root.attribute("name").as_string();
  for (pugi::xml_node node : root.children("clip")) {
    // Held by unique_ptr so that the clip's address stays the same while the vector grows; the
    // pointers that ClipNamed returns depend on that.
    auto clip = std::make_unique<AnimationClip>();
    clip->name = node.attribute("name").as_string();
    clip->length = node.attribute("length").as_float();
    clip->loop = node.attribute("loop").as_bool();
    if (clip->name.empty()) return parser.Fail(node, "a clip needs a name"), nullptr;
    // The negated test also refuses NaN, and a missing length reads as 0. Animator::Update takes a
    // looping clip's time modulo this length, so it must be above 0. The comma runs Fail for its
    // message and then yields nullptr.
    if (!(clip->length > 0.0F)) return parser.Fail(node, "a clip needs a length above 0"), nullptr;
    for (pugi::xml_node trackNode : node.children("track")) {
      AnimationTrack track;
      if (!parser.Track(trackNode, track)) return nullptr;
      clip->tracks.push_back(std::move(track));
    }
    controller->clips.push_back(std::move(clip));
  }
  bool ok = true;
  for (pugi::xml_node node : root.children("bool")) {
    AnimatorController::BoolState state;
    state.parameter = node.attribute("parameter").as_string();
    if (state.parameter.empty()) return parser.Fail(node, "missing parameter"), nullptr;
    // Either side may be left out; its pointer is then null and nothing plays for that value.
    state.whenTrue = parser.ClipNamed(*controller, node, "whenTrue", false, ok);
    state.whenFalse = parser.ClipNamed(*controller, node, "whenFalse", false, ok);
    if (!ok) return nullptr;
    controller->bools.push_back(std::move(state));
  }
  for (pugi::xml_node node : root.children("trigger")) {
    AnimatorController::TriggerState state;
    state.trigger = node.attribute("name").as_string();
    if (state.trigger.empty()) return parser.Fail(node, "missing name"), nullptr;
    state.clip = parser.ClipNamed(*controller, node, "clip", true, ok);
    if (!ok) return nullptr;
    controller->triggers.push_back(std::move(state));
  }
  // One entry element is read, the first, and it must name both clips.
  if (pugi::xml_node node = root.child("entry")) {
    AnimatorController::Entry entry;
    entry.parameter = node.attribute("parameter").as_string();
    entry.whenTrue = parser.ClipNamed(*controller, node, "whenTrue", true, ok);
    entry.whenFalse = parser.ClipNamed(*controller, node, "whenFalse", true, ok);
    if (!ok) return nullptr;
    controller->entry = std::move(entry);
  }
  return controller;
}

const AnimatorController* AnimationLibrary::Get(const std::string& name, std::string& error) {
  for (const auto& controller : controllers_) {
    if (controller->name == name) return controller.get();
  }
  std::string file = "animations/" + name + ".xml";
  std::optional<std::filesystem::path> path = resources_.Find(file);
  std::optional<std::string> bytes = path ? resources_.Load(file) : std::nullopt;
  if (!bytes) {
    error = "missing animation controller '" + name + "' (" + file + ")";
    return nullptr;
  }
  // Named in full: the message may stand inside the message of the layout that uses it.
  std::unique_ptr<AnimatorController> controller =
      ParseAnimatorController(*bytes, path->string(), error);
  // A failed parse is not kept, so the next request for the name tries the file again.
  if (!controller) return nullptr;
  // The requested name replaces the one in the XML because the search at the top compares against
  // it. With a differing name the file would be parsed anew on every request.
  controller->name = name;
  controllers_.push_back(std::move(controller));
  return controllers_.back().get();
}

}  // namespace homeward
