/*
 * Turns layout XML into a tree of screen objects in two passes. The first pass walks the elements,
 * creates each object with its parts, and queues behaviours and onClick buttons instead of wiring
 * them, because they may name objects further down the file. The second pass fills the behaviours'
 * fields and looks up the button handlers, once the whole tree can be searched. Both passes share
 * the root list and the two queues held by one loader, which serves a single load. A failed check
 * throws LayoutError and abandons the half-built screen.
 */
#include "platform/layout_loader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/xml_errors.h"

namespace homeward {

// Section index: building objects and their parts; resolving paths; binding behaviour fields;
// binding button handlers; the entry points.

// The loader is a friend of the parts, so that content can set what game code only reads.
class LayoutLoader {
 public:
  // Keeps references to all three arguments, so the engine, the bytes and the file name must
  // outlive the loader.
  LayoutLoader(Engine& engine, const std::string& bytes, const std::string& file)
      : engine_(engine), bytes_(bytes), file_(file) {}

  std::vector<std::unique_ptr<GameObject>> Load();

 private:
  // A behaviour already owned by its object whose fields are still to be filled. The node is a
  // light handle into the XML document, so an entry is usable only while Load runs.
  struct PendingBehaviour {
    Behaviour* behaviour;
    pugi::xml_node node;
  };
  // A button whose onClick is still to be resolved. The object pointer stays good while the tree
  // grows, because moving a unique_ptr into a parent or into the root list does not move the
  // object itself.
  struct PendingButton {
    GameObject* object;
    pugi::xml_node node;
  };

  // Never returns, and callers lean on that: the code after a failed check uses the pointer or
  // value as if it were good.
  [[noreturn]] void Fail(const pugi::xml_node& node, const std::string& what) const;
  std::unique_ptr<GameObject> BuildObject(const pugi::xml_node& node);
  void BuildPart(GameObject& object, const pugi::xml_node& node);
  float FloatAttribute(const pugi::xml_node& node, const char* name, float fallback) const;
  int IntegerAttribute(const pugi::xml_node& node, const char* name, int fallback) const;
  Color ColourAttribute(const pugi::xml_node& node, const char* name, Color fallback) const;
  std::string SpriteAttribute(const pugi::xml_node& node, const char* name) const;
  std::string ClipAttribute(const pugi::xml_node& node, const char* name) const;
  std::uint8_t KeysAttribute(const pugi::xml_node& node) const;
  GameObject* Resolve(const pugi::xml_node& node, const std::string& path) const;
  void BindBehaviour(const PendingBehaviour& pending);
  void BindButton(const PendingButton& pending);

  // The binder reads field values through the private attribute readers and Resolve, so that
  // fields and parts follow the same rules and report errors alike.
  friend class LayoutFieldBinder;
  Engine& engine_;
  const std::string& bytes_;
  const std::string& file_;
  // Top-level objects in file order; path lookups and handler searches start from here.
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<PendingBehaviour> behaviours_;
  std::vector<PendingButton> buttons_;
};

// Finds the line by locating the node in the original bytes, which is why the loader keeps them
// after parsing. A message reads like "shop.xml:12: <image>: missing attribute sprite".
void LayoutLoader::Fail(const pugi::xml_node& node, const std::string& what) const {
  throw LayoutError(file_ + ":" + std::to_string(LineOf(bytes_, node)) + ": <" + node.name() +
                    ">: " + what);
}

// Gives the fallback only when the attribute is absent. One that is present but empty or malformed
// fails, so a typing error cannot pass for a default.
float LayoutLoader::FloatAttribute(const pugi::xml_node& node, const char* name,
                                   float fallback) const {
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return fallback;
  std::string text = attribute.as_string();
  float value = 0.0F;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end must be reached as well: for "12px" from_chars succeeds with 12 and stops at the "p",
  // and that counts as an error here.
  if (error != std::errc() || end != text.data() + text.size()) {
    Fail(node, std::string("attribute ") + name + " is not a number: '" + text + "'");
  }
  // "nan" and "inf" parse, but an object placed or sized by them silently vanishes.
  if (!std::isfinite(value)) {
    Fail(node, std::string("attribute ") + name + " is not a finite number: '" + text + "'");
  }
  return value;
}

// Reads through FloatAttribute, so "3.0" and "1e2" are accepted too, and text that is not a finite
// number has already failed before the range check.
int LayoutLoader::IntegerAttribute(const pugi::xml_node& node, const char* name,
                                   int fallback) const {
  const float value = FloatAttribute(node, name, static_cast<float>(fallback));
  // Beyond this a float no longer converts to an int.
  constexpr float kLimit = 2147483520.0F;
  if (value < -kLimit || value > kLimit) {
    Fail(node, std::string("attribute ") + name + " is out of range: '" +
                   node.attribute(name).as_string() + "'");
  }
  // The conversion drops the fraction towards zero: "2.9" gives 2 and "-2.9" gives -2.
  return static_cast<int>(value);
}

// Accepts #RRGGBB or #RRGGBBAA and gives channels from 0 to 1. The fallback is for an absent
// attribute; a malformed one fails.
Color LayoutLoader::ColourAttribute(const pugi::xml_node& node, const char* name,
                                    Color fallback) const {
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return fallback;
  std::string text = attribute.as_string();
  // Length counts the '#', hence 7 or 9. The size is tested first, so text[0] is not read from an
  // empty string.
  bool shaped = (text.size() == 7 || text.size() == 9) && text[0] == '#';
  unsigned value = 0;
  if (shaped) {
    auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
    shaped = error == std::errc() && end == text.data() + text.size();
  }
  if (!shaped) Fail(node, std::string("attribute ") + name + " is not a colour: '" + text + "'");
  // Six digits carry no alpha, so they move up one byte and get full opacity: "#ff8000" parses as
  // 0xff8000 and becomes 0xff8000ff, which gives 1, about 0.5, 0 and 1.
  if (text.size() == 7) value = (value << 8U) | 0xFFU;
  auto channel = [value](unsigned shift) {
    return static_cast<float>((value >> shift) & 0xFFU) / 255.0F;
  };
  return {channel(24), channel(16), channel(8), channel(0)};
}

// The sprite must be named and known to the content, so a wrong name stops the load here, with its
// line, and not when the image is first drawn.
std::string LayoutLoader::SpriteAttribute(const pugi::xml_node& node, const char* name) const {
  std::string sprite = node.attribute(name).as_string();
  if (sprite.empty()) Fail(node, std::string("missing attribute ") + name);
  if (!engine_.Content().HasSprite(sprite)) Fail(node, "missing sprite '" + sprite + "'");
  return sprite;
}

// "enter space" or "1": the keys that press the button, one bit each as ShortcutKey numbers them.
std::uint8_t LayoutLoader::KeysAttribute(const pugi::xml_node& node) const {
  static constexpr std::array<std::pair<std::string_view, ShortcutKey>, 6> kNames{{
      {"enter", ShortcutKey::Enter},
      {"space", ShortcutKey::Space},
      {"1", ShortcutKey::Digit1},
      {"2", ShortcutKey::Digit2},
      {"3", ShortcutKey::Digit3},
      {"4", ShortcutKey::Digit4},
  }};
  // An absent attribute reads as empty text, so the loop finds no words and the button gets no
  // keys.
  std::istringstream words(node.attribute("keys").as_string());
  std::uint8_t keys = 0;
  for (std::string word; words >> word;) {
    const auto* known = std::find_if(kNames.begin(), kNames.end(),
                                     [&word](const auto& name) { return name.first == word; });
    if (known == kNames.end()) Fail(node, "unknown key '" + word + "' (enter, space, 1 to 4)");
    // Bits are combined with OR, so the order of the words does not matter and a repeated word
    // changes nothing.
    keys |= static_cast<std::uint8_t>(1U << static_cast<unsigned>(known->second));
  }
  return keys;
}

std::string LayoutLoader::ClipAttribute(const pugi::xml_node& node, const char* name) const {
  std::string clip = node.attribute(name).as_string();
  if (clip.empty()) Fail(node, std::string("missing attribute ") + name);
  if (!engine_.Content().HasClip(clip)) Fail(node, "missing clip '" + clip + "'");
  return clip;
}

// Builds one object and, by recursion, everything nested in it. Children and parts are taken in
// file order, which is also the order in which behaviours and buttons are queued.
std::unique_ptr<GameObject> LayoutLoader::BuildObject(const pugi::xml_node& node) {
  std::string name = node.attribute("name").as_string();
  if (name.empty()) Fail(node, "missing attribute name");
  if (name.find('/') != std::string::npos) Fail(node, "an object name cannot hold '/'");
  auto object = std::make_unique<GameObject>(engine_, name);
  object->MoveTo({FloatAttribute(node, "x", 0.0F), FloatAttribute(node, "y", 0.0F)});
  object->SetSize({FloatAttribute(node, "w", 100.0F), FloatAttribute(node, "h", 100.0F)});
  object->pivot_ = {FloatAttribute(node, "pivotX", 0.5F), FloatAttribute(node, "pivotY", 0.5F)};
  // Objects start in their layout state without trace records: the load itself is recorded.
  if (node.attribute("active")) {
    object->active_ = node.attribute("active").as_bool();
  }
  // Element names of the parts seen so far on this object; each nested object has its own set in
  // its own call.
  std::set<std::string> parts;
  for (pugi::xml_node child : node.children()) {
    // Comments and stray text between elements are nodes too, and are passed over.
    if (child.type() != pugi::node_element) continue;
    std::string element = child.name();
    if (element == "object") {
      object->AddChild(BuildObject(child));
      continue;
    }
    // Behaviours are exempt because an object may carry several. For other parts, insert reports
    // false when the name is already there, so a second <image> fails before it is built.
    if (element != "behaviour" && !parts.insert(element).second) {
      Fail(child, "an object has at most one <" + element + ">");
    }
    BuildPart(*object, child);
  }
  return object;
}

// Adds the part named by the element and sets its state directly. Optional attributes that are
// absent leave the part's own default in most cases, which is why several are tested for presence
// before being read.
void LayoutLoader::BuildPart(GameObject& object, const pugi::xml_node& node) {
  std::string element = node.name();
  if (element == "image") {
    Image& image = object.AddImage();
    image.sprite_ = SpriteAttribute(node, "sprite");
    // The part's current colour is passed as the fallback, so leaving the attribute out keeps what
    // AddImage set.
    image.color_ = ColourAttribute(node, "color", image.color_);
    if (node.attribute("enabled")) image.enabled_ = node.attribute("enabled").as_bool();
    image.preserveAspect_ = node.attribute("preserveAspect").as_bool();
  } else if (element == "text") {
    TextLabel& text = object.AddText();
    text.text_ = node.attribute("value").as_string();
    text.color_ = ColourAttribute(node, "color", text.color_);
    text.fontSize_ = FloatAttribute(node, "size", text.fontSize_);
    text.bold_ = node.attribute("bold").as_bool();
    text.oneLine_ = node.attribute("oneLine").as_bool();
    // An absent align means center; any other word than the three below fails instead of being
    // taken as the default.
    std::string align = node.attribute("align").as_string("center");
    if (align == "left")
      text.align_ = TextAlign::Left;
    else if (align == "right")
      text.align_ = TextAlign::Right;
    else if (align == "center")
      text.align_ = TextAlign::Center;
    else
      Fail(node, "align must be left, center or right");
  } else if (element == "button") {
    Button& button = object.AddButton();
    if (node.attribute("interactable")) {
      button.interactable_ = node.attribute("interactable").as_bool();
    }
    // Queued, not resolved, since the behaviour that handles the click may not be built yet.
    // Buttons without onClick never enter the queue.
    if (node.attribute("onClick")) buttons_.push_back({&object, node});
    button.keys_ = KeysAttribute(node);
  } else if (element == "input") {
    TextInput& input = object.AddInput();
    // The limit has to be read before the text, because the next line cuts the initial value with
    // it.
    input.characterLimit_ = IntegerAttribute(node, "limit", 0);
    input.text_ = LimitCodePoints(node.attribute("value").as_string(), input.characterLimit_);
    if (node.attribute("interactable")) {
      input.interactable_ = node.attribute("interactable").as_bool();
    }
  } else if (element == "canvas") {
    object.AddCanvas().sortingOrder_ = IntegerAttribute(node, "order", 0);
  } else if (element == "animator") {
    std::string controllerName = node.attribute("controller").as_string();
    if (controllerName.empty()) Fail(node, "missing attribute controller");
    std::string error;
    // On failure the lookup gives nullptr and its own explanation, which is passed on with the
    // line of this element.
    const AnimatorController* controller = engine_.Animations().Get(controllerName, error);
    if (controller == nullptr) Fail(node, error);
    object.AddAnimator(*controller);
  } else if (element == "audio") {
    AudioSource& audio = object.AddAudio();
    // A source may start without a clip, but once the attribute is written it must name a clip
    // that exists.
    if (node.attribute("clip")) audio.clip_ = ClipAttribute(node, "clip");
    audio.loop_ = node.attribute("loop").as_bool();
    audio.playOnAwake_ = node.attribute("playOnAwake").as_bool();
  } else if (element == "behaviour") {
    std::string type = node.attribute("type").as_string();
    std::unique_ptr<Behaviour> behaviour = engine_.Registry().Create(type);
    if (!behaviour) Fail(node, "missing behaviour type '" + type + "'");
    // Ownership goes to the object, and the queue keeps only a plain pointer. The fields wait for
    // the second pass because they can refer to objects not yet read.
    behaviours_.push_back({&object.AddBehaviour(std::move(behaviour)), node});
  } else {
    Fail(node, "unknown element");
  }
}

// Searches the finished roots, so it belongs to the second pass: during the first one, objects
// further down the file are not there to be found. The result is never null.
GameObject* LayoutLoader::Resolve(const pugi::xml_node& node, const std::string& path) const {
  if (path.empty()) Fail(node, "empty object path");
  GameObject* object = FindPathIn({&roots_}, path);
  if (object == nullptr) Fail(node, "missing object '" + path + "'");
  return object;
}

// Fills a behaviour's fields from the <field> elements of its <behaviour> element.
class LayoutFieldBinder final : public FieldVisitor {
 public:
  // Holds the loader by reference and serves one behaviour; a new binder is made for each, so the
  // names seen do not mix.
  LayoutFieldBinder(LayoutLoader& loader, const pugi::xml_node& node)
      : loader_(loader), node_(node) {}

  // Catches the reverse of a missing field: a <field> in the file that the behaviour never asked
  // for, such as a misspelt optional one. It must run after the behaviour has visited its fields,
  // or every name would look unknown.
  void Finish() {
    for (pugi::xml_node field : node_.children()) {
      if (field.type() != pugi::node_element) continue;
      if (std::string(field.name()) != "field") loader_.Fail(field, "unknown element");
      std::string name = field.attribute("name").as_string();
      if (!seen_.contains(name)) loader_.Fail(field, "unknown field '" + name + "'");
    }
  }

  // Stores a handle and not a pointer, so the behaviour can later tell that the object has gone.
  void Object(std::string_view name, ObjectRef& ref) override {
    pugi::xml_node field = Field(name);
    ref = loader_.Resolve(field, Required(field, "ref"))->Ref();
  }
  void Objects(std::string_view name, std::vector<ObjectRef>& refs) override {
    pugi::xml_node field = Field(name);
    // The file's list replaces whatever defaults the behaviour had. A field with no <ref> inside
    // is allowed and gives an empty list, but the field itself must be present.
    refs.clear();
    for (pugi::xml_node item : field.children("ref")) {
      refs.push_back(loader_.Resolve(item, Required(item, "path"))->Ref());
    }
  }
  void Number(std::string_view name, float& value) override {
    pugi::xml_node field = Field(name);
    // Checked first because FloatAttribute would quietly keep the old value if the attribute were
    // absent.
    Required(field, "value");
    value = loader_.FloatAttribute(field, "value", value);
  }
  void Integer(std::string_view name, int& value) override {
    pugi::xml_node field = Field(name);
    Required(field, "value");
    value = loader_.IntegerAttribute(field, "value", value);
  }
  void Position(std::string_view name, Vector2& value) override {
    pugi::xml_node field = Field(name);
    // Unlike a number, a position may leave out a coordinate, which then counts as 0.
    value = {loader_.FloatAttribute(field, "x", 0.0F), loader_.FloatAttribute(field, "y", 0.0F)};
  }
  void Positions(std::string_view name, std::vector<Vector2>& values) override {
    pugi::xml_node field = Field(name);
    values.clear();
    for (pugi::xml_node item : field.children("vec")) {
      values.push_back(
          {loader_.FloatAttribute(item, "x", 0.0F), loader_.FloatAttribute(item, "y", 0.0F)});
    }
  }
  void Sprite(std::string_view name, SpriteName& sprite) override {
    sprite.name = loader_.SpriteAttribute(Field(name), "sprite");
  }
  void Sprites(std::string_view name, std::vector<SpriteName>& sprites) override {
    pugi::xml_node field = Field(name);
    sprites.clear();
    for (pugi::xml_node item : field.children("sprite")) {
      sprites.push_back({loader_.SpriteAttribute(item, "name")});
    }
  }
  void Clip(std::string_view name, ClipName& clip) override {
    clip.name = loader_.ClipAttribute(Field(name), "clip");
  }
  void Text(std::string_view name, std::string& value) override {
    // Empty text counts as missing, so a text field cannot be set to nothing from a layout.
    value = Required(Field(name), "value");
  }
  void Texts(std::string_view name, std::vector<std::string>& values) override {
    pugi::xml_node field = Field(name);
    values.clear();
    for (pugi::xml_node item : field.children("item")) values.push_back(Required(item, "value"));
  }
  void TextId(std::string_view name, std::string& id) override { Text(name, id); }
  void TextIds(std::string_view name, std::vector<std::string>& ids) override { Texts(name, ids); }
  void Colour(std::string_view name, Color& colour) override {
    pugi::xml_node field = Field(name);
    Required(field, "color");
    colour = loader_.ColourAttribute(field, "color", colour);
  }
  // Binds a field that needs a particular behaviour on the target. It hands out both the behaviour
  // and a handle to its object, because the plain pointer alone cannot tell whether the object
  // still exists.
  void Reference(std::string_view name, std::string_view type, ObjectRef& object,
                 Behaviour*& behaviour) override {
    pugi::xml_node field = Field(name);
    GameObject* target = loader_.Resolve(field, Required(field, "ref"));
    behaviour = target->FindBehaviour(type);
    if (behaviour == nullptr) {
      loader_.Fail(field, "object '" + target->Path() + "' has no " + std::string(type));
    }
    object = target->Ref();
  }
  // The one kind of field a layout may leave out: the behaviour then keeps its own value. It does
  // its own lookup because Field would fail on absence, and must record the name itself so that
  // Finish accepts it when present.
  void Flag(std::string_view name, bool& value) override {
    seen_.insert(std::string(name));
    pugi::xml_node field =
        node_.find_child_by_attribute("field", "name", std::string(name).c_str());
    if (field) value = field.attribute("value").as_bool();
  }
  // Handlers are offered by the behaviour, not filled from the file; buttons look them up later
  // through HandlerFinder.
  void Bind(std::string_view, Handler) override {}

 private:
  // Finds the element for a required field. The name is recorded here, so each visitor method that
  // goes through Field is covered when Finish compares names.
  pugi::xml_node Field(std::string_view name) {
    seen_.insert(std::string(name));
    pugi::xml_node field =
        node_.find_child_by_attribute("field", "name", std::string(name).c_str());
    if (!field) loader_.Fail(node_, "missing field '" + std::string(name) + "'");
    return field;
  }
  // Returns a copy of the text; absent and empty attributes are treated alike and fail.
  std::string Required(const pugi::xml_node& node, const char* attribute) {
    std::string value = node.attribute(attribute).as_string();
    if (value.empty()) loader_.Fail(node, std::string("missing attribute ") + attribute);
    return value;
  }

  LayoutLoader& loader_;
  pugi::xml_node node_;
  // Names the behaviour has asked for, compared by Finish with the names in the file.
  std::set<std::string, std::less<>> seen_;
};

// The behaviour drives the binding: Fields calls the binder once per field it declares, and Finish
// then looks for leftovers in the file.
void LayoutLoader::BindBehaviour(const PendingBehaviour& pending) {
  LayoutFieldBinder binder(*this, pending.node);
  pending.behaviour->Fields(binder);
  binder.Finish();
}

namespace {

// Reuses a behaviour's field visit as a search for a handler by name. After the visit, found is
// empty if no handler matched.
class HandlerFinder final : public IgnoringFieldVisitor {
 public:
  explicit HandlerFinder(std::string_view wanted) : wanted_(wanted) {}
  Handler found;

  void Bind(std::string_view name, Handler handler) override {
    if (name == wanted_) found = std::move(handler);
  }

 private:
  // Only a view, so the string passed in must live until the visit is over; BindButton keeps it in
  // a local.
  std::string_view wanted_;
};

// Searches depth first: the object itself, then each child with its whole subtree before the next
// sibling. With several matches, the first in that order wins.
Behaviour* FirstBehaviourOfType(const GameObject& object, std::string_view type) {
  if (Behaviour* behaviour = object.FindBehaviour(type)) return behaviour;
  for (const auto& child : object.Children()) {
    if (Behaviour* behaviour = FirstBehaviourOfType(*child, type)) return behaviour;
  }
  return nullptr;
}

}  // namespace

// Turns onClick into a call. "Shop.Buy" splits into the behaviour type "Shop" and its handler
// "Buy".
void LayoutLoader::BindButton(const PendingButton& pending) {
  std::string target = pending.node.attribute("onClick").as_string();
  size_t dot = target.find('.');
  // Both halves must be non-empty: ".Buy" has its dot at 0, and for "Shop." the dot at 4 plus 1
  // equals the size 5.
  if (dot == std::string::npos || dot == 0 || dot + 1 == target.size()) {
    Fail(pending.node, "onClick must be Behaviour.Handler, not '" + target + "'");
  }
  std::string type = target.substr(0, dot);
  std::string handlerName = target.substr(dot + 1);
  Behaviour* behaviour = nullptr;
  // With a target, the behaviour must sit on that very object; its children are not searched.
  if (pending.node.attribute("target")) {
    GameObject* owner = Resolve(pending.node, pending.node.attribute("target").as_string());
    behaviour = owner->FindBehaviour(type);
  } else {
    // Without a target, the roots are searched in file order, so a layout with two behaviours of
    // the type gets the first.
    for (const auto& root : roots_) {
      behaviour = FirstBehaviourOfType(*root, type);
      if (behaviour != nullptr) break;
    }
  }
  if (behaviour == nullptr) Fail(pending.node, "missing behaviour '" + type + "' for onClick");
  HandlerFinder finder(handlerName);
  behaviour->Fields(finder);
  if (!finder.found) Fail(pending.node, "missing handler '" + target + "'");
  HandlerArg argument(pending.node.attribute("arg").as_string());
  // The handler and its argument are stored in the closure, so a click needs neither the finder
  // nor the XML. The button exists because BuildPart added it before queueing this entry.
  pending.object->button()->onClick_ = [handler = std::move(finder.found), argument] {
    handler(argument);
  };
}

// Call it once per loader: the roots are moved out at the end, while the queues still hold entries
// into a document that is gone.
std::vector<std::unique_ptr<GameObject>> LayoutLoader::Load() {
  pugi::xml_document document;
  if (std::optional<std::string> malformed = ParseXml(document, bytes_, file_)) {
    throw LayoutError(*malformed);
  }
  pugi::xml_node root = document.child("layout");
  if (!root) throw LayoutError(file_ + ":1: the root element must be <layout>");
  for (pugi::xml_node node : root.children()) {
    if (node.type() != pugi::node_element) continue;
    if (std::string(node.name()) != "object") Fail(node, "unknown element");
    roots_.push_back(BuildObject(node));
  }
  // Starts only after every root is built, so fields and buttons may point forwards, backwards or
  // into another root.
  for (const PendingBehaviour& pending : behaviours_) BindBehaviour(pending);
  for (const PendingButton& pending : buttons_) BindButton(pending);
  // The move is needed because roots_ is a member: returning it plainly would try to copy the
  // unique_ptrs.
  return std::move(roots_);
}

std::vector<std::unique_ptr<GameObject>> ParseLayout(Engine& engine, const std::string& bytes,
                                                     const std::string& file) {
  // A fresh loader for each layout keeps the roots and queues of one load out of the next.
  LayoutLoader loader(engine, bytes, file);
  return loader.Load();
}

// Fetches the bytes and leaves the rest to ParseLayout. They stay in this local for the whole
// parse, as the loader only refers to them.
std::vector<std::unique_ptr<GameObject>> LoadLayout(Engine& engine, const std::string& file) {
  std::optional<std::string> bytes = engine.Assets().Load(file);
  if (!bytes) throw LayoutError(file + ": missing layout file");
  return ParseLayout(engine, *bytes, file);
}

}  // namespace homeward
