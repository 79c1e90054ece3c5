/*
 * Drives one Engine in steps of a set frame length and lets a caller work it by text. Selectors
 * are resolved to nodes; Tap, Key and Type put input in the engine's queues, and RunFrames steps
 * the engine. Dump reads the state back as JSON, and RecordDump puts such a value into the trace.
 * The constructor builds the engine over the session's own members, with a preference store that
 * is either borrowed or owned.
 */
#include "platform/headless/headless_session.h"

#include <charconv>
#include <cmath>
#include <iostream>

#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_file.h"

namespace homeward {

namespace {

std::unique_ptr<PreferenceStore> OpenStore(const HeadlessOptions& options) {
  if (!options.prefsFile) return std::make_unique<MemoryPreferenceStore>();
  return OpenPreferenceFile(*options.prefsFile, [](std::string_view line) {
    std::cerr << "homeward-headless: " << line << '\n';
  });
}

// Finds the object or objects a behaviour binds under one field name.
class FieldObjects final : public IgnoringFieldVisitor {
 public:
  explicit FieldObjects(std::string_view wanted) : wanted_(wanted) {}
  std::vector<ObjectRef> found;
  // Tells a list of one entry from a single object, since `found` holds both alike; only a list
  // takes an index.
  bool isList = false;
  bool matched = false;

  void Object(std::string_view name, ObjectRef& ref) override {
    if (name == wanted_) Take({ref}, false);
  }
  void Objects(std::string_view name, std::vector<ObjectRef>& refs) override {
    if (name == wanted_) Take(refs, true);
  }
  void Reference(std::string_view name, std::string_view, ObjectRef& object, Behaviour*&) override {
    if (name == wanted_) Take({object}, false);
  }

 private:
  void Take(const std::vector<ObjectRef>& refs, bool list) {
    found = refs;
    isList = list;
    matched = true;
  }
  std::string_view wanted_;
};

nlohmann::json ColourJson(Color c) {
  return {c.r, c.g, c.b, c.a};
}

}  // namespace

// The initialisers read options_ because the parameter has been moved from, and ownStore_ must be
// made before prefs_, which points into it. With a store passed in, ownStore_ stays null and
// prefs_ only borrows.
HeadlessSession::HeadlessSession(HeadlessOptions options)
    : options_(std::move(options)),
      ownStore_(options_.store != nullptr ? nullptr : OpenStore(options_)),
      prefs_(options_.store != nullptr ? options_.store : ownStore_.get()),
      resources_(options_.assets),
      trace_(options_.traceOut, options_.keepTrace) {
  engine_ =
      std::make_unique<Engine>(EngineSetup{resources_,
                                           *prefs_,
                                           language_,
                                           audio_,
                                           trace_,
                                           [](std::string_view line) { std::cerr << line << '\n'; },
                                           options_.seed,
                                           {},
                                           options_.inPage});
  // Runs inside the constructor, so the registry is filled before a first LoadScreen can be
  // called.
  if (options_.registerBehaviours) options_.registerBehaviours(engine_->Registry());
}

HeadlessSession::~HeadlessSession() = default;

void HeadlessSession::LoadScreen(std::string_view name) {
  engine_->LoadScreenNow(name);
}

void HeadlessSession::LoadScreen(int index) {
  engine_->LoadScreenNow(index);
}

void HeadlessSession::RunFrames(long long frames) {
  // Quit is checked before beforeFrame_, so a quit raised in that hook still lets its frame run
  // and stops the next.
  for (long long i = 0; i < frames && !engine_->QuitRequested(); ++i) {
    if (beforeFrame_) beforeFrame_();
    engine_->Frame(options_.frameTime);
  }
}

void HeadlessSession::RunSeconds(double seconds) {
  // The division below needs a positive length: 2.5 s over 0 would be infinity, which cannot be
  // cast to a frame count.
  if (options_.frameTime <= 0.0) return;
  // A hair of tolerance so that 2.5 s at 1/60 s is 150 frames, not 151.
  auto frames = static_cast<long long>(std::ceil(seconds / options_.frameTime - 1e-6));
  RunFrames(frames);
}

GameObject* HeadlessSession::Select(std::string_view selector) const {
  return SelectObject(*engine_, selector);
}

// A dot in the first step means a behaviour's field; without one the selector is a plain path.
// "Rack.pieces[2]/Shadow" splits into head "Rack.pieces[2]" and rest "Shadow", then into behaviour
// "Rack", field "pieces" and index 2. Dots after the first slash belong to node names.
GameObject* SelectObject(Engine& engine, std::string_view selector) {
  size_t slash = selector.find('/');
  std::string_view head = selector.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? "" : selector.substr(slash + 1);
  size_t dot = head.find('.');
  if (dot == std::string_view::npos) return engine.FindPath(selector);

  Behaviour* behaviour = engine.FindBehaviour(head.substr(0, dot));
  if (behaviour == nullptr) return nullptr;
  std::string_view field = head.substr(dot + 1);
  std::optional<int> index;
  if (size_t bracket = field.find('['); bracket != std::string_view::npos) {
    // This check also keeps the length below from wrapping. "pieces[2]" has size 9 and its bracket
    // at 6, so 9 - 6 - 2 = 1 character is read; "pieces[]" reads none, which ParseChildIndex
    // refuses.
    if (field.back() != ']') return nullptr;
    index = ParseChildIndex(field.substr(bracket + 1, field.size() - bracket - 2));
    if (!index) return nullptr;
    field = field.substr(0, bracket);
  }
  FieldObjects finder(field);
  behaviour->Fields(finder);
  if (!finder.matched) return nullptr;
  GameObject* object = nullptr;
  if (finder.isList) {
    // A list needs an index. ParseChildIndex has already ruled out negative ones, so only the
    // upper end is checked.
    if (!index || *index >= static_cast<int>(finder.found.size())) return nullptr;
    object = finder.found[static_cast<size_t>(*index)].TryGet();
  } else {
    if (index) return nullptr;
    object = finder.found.empty() ? nullptr : finder.found.front().TryGet();
  }
  // An empty rest gives the object itself, and a null object comes back as null. Index steps are
  // on, so "/0" picks the first child when none is named "0".
  return WalkPath(object, rest, true);
}

bool HeadlessSession::Tap(std::string_view selector) {
  GameObject* target = Select(selector);
  if (target == nullptr) return false;
  // A finger: the keyboard is no longer what the player uses.
  engine_->QueueKeyboardUse(false);
  // True means that the target was found and the tap queued; whether it is shown or tappable is
  // not looked at here.
  engine_->QueueTap(target->Ref());
  return true;
}

void HeadlessSession::Key(NavigationKey key) {
  engine_->QueueKey(key);
}

bool HeadlessSession::Type(std::string_view selector, std::string text) {
  GameObject* target = Select(selector);
  if (target == nullptr || target->input() == nullptr) return false;
  engine_->QueueText(target->Ref(), std::move(text));
  return true;
}

nlohmann::json DumpObject(const GameObject& object) {
  nlohmann::json out{{"name", object.Name()},
                     {"active", object.ActiveSelf()},
                     {"x", object.Position().x},
                     {"y", object.Position().y}};
  // Left out at the default centre, so a reader must take a missing key as (0.5, 0.5).
  if (const Vector2 pivot = object.Pivot(); pivot.x != 0.5F || pivot.y != 0.5F) {
    out["pivot"] = {pivot.x, pivot.y};
  }
  if (const Image* image = object.image()) {
    out["sprite"] = image->Sprite();
    out["picture"] = image->Enabled();
    out["colour"] = ColourJson(image->GetColor());
  }
  if (const TextLabel* text = object.text()) {
    out["text"] = text->Text();
    out["textColour"] = ColourJson(text->GetColor());
  }
  if (const Button* button = object.button()) out["tappable"] = button->Interactable();
  if (const TextInput* input = object.input()) {
    out["input"] = input->Text();
    if (!input->Hint().empty()) out["hint"] = input->Hint();
    // Writes the same key as the button above, so on an object with both parts the input's answer
    // stands.
    out["tappable"] = input->Interactable();
  }
  if (const Canvas* canvas = object.canvas()) out["sortingOrder"] = canvas->SortingOrder();
  if (const AudioSource* audio = object.audio()) {
    out["audio"] = {
        {"clip", audio->Clip()}, {"playing", audio->IsPlaying()}, {"muted", audio->Muted()}};
  }
  if (object.ChildCount() > 0) {
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : object.Children()) children.push_back(DumpObject(*child));
    out["children"] = std::move(children);
  }
  return out;
}

std::optional<nlohmann::json> HeadlessSession::Dump(std::string_view what) const {
  if (what == "scene") {
    nlohmann::json roots = nlohmann::json::array();
    for (const auto& root : engine_->ScreenRoots()) roots.push_back(DumpObject(*root));
    nlohmann::json survivors = nlohmann::json::array();
    for (const auto& root : engine_->Survivors()) survivors.push_back(DumpObject(*root));
    return nlohmann::json{{"screen", engine_->CurrentScreen()},
                          {"timeScale", engine_->Clock().TimeScale()},
                          {"roots", std::move(roots)},
                          {"survivors", std::move(survivors)}};
  }
  if (what == "prefs") {
    // Made an object at once because a default json value is null; an empty store then gives {}.
    nlohmann::json prefs = nlohmann::json::object();
    for (const PreferenceStore::Entry& entry : engine_->Prefs().All()) {
      // Asked before the value is read, so a secret of either type keeps its key and shows
      // kSecretValue.
      if (engine_->Registry().IsSecretPreference(entry.key)) {
        prefs[entry.key] = kSecretValue;
      } else if (const int* number = std::get_if<int>(&entry.value)) {
        prefs[entry.key] = *number;
      } else {
        // Whatever is not an int must be a string here; std::get throws for any other type.
        prefs[entry.key] = std::get<std::string>(entry.value);
      }
    }
    return prefs;
  }
  Behaviour* behaviour = engine_->FindDumpable(what);
  if (behaviour == nullptr) return std::nullopt;
  nlohmann::json out = nlohmann::json::object();
  behaviour->Dump(out);
  return out;
}

// The value is stamped with the clock as it stands at this call, so record it before running more
// frames. At a time scale of 0 the time stands still and only the frame number tells records
// apart.
void HeadlessSession::RecordDump(std::string_view what, nlohmann::json value) {
  trace_.RecordDump(what, std::move(value), engine_->Clock().Time(), engine_->Clock().FrameCount());
}

}  // namespace homeward
