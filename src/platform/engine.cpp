/*
 * Runs the game a frame at a time: requests made during a frame are queued or marked, and Frame
 * carries them out at fixed points. Input waits for ProcessInput, destruction for FlushDestroyed,
 * and a screen change for the very end, so hooks do not lose objects or the screen under their
 * feet. Screen roots and survivors own the objects; behaviours_ and awaitingStart_ hold plain
 * pointers that Adopt adds and Forget removes. Whatever may alter the picture is reported to
 * changes_.
 */
#include "platform/engine.h"

#include <algorithm>
#include <pugixml.hpp>

#include "platform/layout_loader.h"
#include "platform/xml_errors.h"

namespace homeward {

// Section index: construction and screens; the frame; objects; input; services and trace.

namespace {

// A preference value is an int or a string; std::get throws if it holds neither.
nlohmann::json ValueJson(const PreferenceStore::Value& value) {
  if (const int* number = std::get_if<int>(&value)) return *number;
  return std::get<std::string>(value);
}

}  // namespace

// The preference callback and the services' log line both capture this and use members constructed
// later, such as registry_ and clock_, so they serve calls made once construction is over. The
// screen table is read last, and a bad one throws LayoutError out of the constructor.
Engine::Engine(EngineSetup setup)
    : resources_(setup.resources),
      prefs_(
          setup.prefs,
          [this](std::string_view kind, std::string_view key, const PreferenceStore::Value* value) {
            if (!Tracing()) return;
            nlohmann::json fields{{"key", key}};
            // A secret preference still leaves its key in the trace; just the value is replaced. A
            // null value adds no value field at all.
            if (value != nullptr && registry_.IsSecretPreference(key)) {
              fields["value"] = kSecretValue;
            } else if (value != nullptr) {
              fields["value"] = ValueJson(*value);
            }
            Trace(kind, std::move(fields));
          }),
      language_(setup.language),
      audio_(setup.audio),
      trace_(setup.trace),
      log_(std::move(setup.log)),
      debugLog_(std::move(setup.debugLog)),
      random_(setup.seed),
      services_{resources_, prefs_, random_, language_,
                [this](std::string_view line) { Log(line); }},
      servicesScope_(services_),
      animations_(resources_),
      inPage_(setup.inPage) {
  behaviours_.reserve(256);
  ReadScreenTable();
}

// Objects are destroyed here, while the members Forget touches (the behaviour lists, the
// scheduler) still exist. With every sequence cancelled first, unloading_ lets Forget skip
// cancelling them owner by owner.
Engine::~Engine() {
  unloading_ = true;
  scheduler_.CancelAll();
  screenRoots_.clear();
  survivors_.clear();
}

void Engine::ReadScreenTable() {
  const std::string file = "layouts/screens.xml";
  std::optional<std::string> bytes = resources_.Load(file);
  if (!bytes) throw LayoutError(file + ": missing screen table");
  pugi::xml_document document;
  if (std::optional<std::string> malformed = ParseXml(document, *bytes, file)) {
    throw LayoutError(*malformed);
  }
  for (pugi::xml_node screen : document.child("screens").children("screen")) {
    int index = screen.attribute("index").as_int(-1);
    std::string name = screen.attribute("name").as_string();
    std::string layout = screen.attribute("layout").as_string();
    // The index must equal the number of screens read so far: the third entry must say 2, and a
    // missing index reads as -1 and fails. Screens may share an empty name, as they are then
    // reached by index.
    if (index != static_cast<int>(screenLayouts_.size()) || layout.empty() ||
        (!name.empty() && ScreenIndex(name) != -1)) {
      throw LayoutError(file + ":" + std::to_string(LineOf(*bytes, screen)) +
                        ": <screen>: screens must be listed by index from 0, each with a layout "
                        "and a name no other screen has");
    }
    screenNames_.push_back(std::move(name));
    screenLayouts_.push_back("layouts/" + layout);
  }
  if (screenLayouts_.empty()) throw LayoutError(file + ": no screens listed");
}

int Engine::ScreenIndex(std::string_view name) const {
  // Nameless screens are in the list too, so an empty name would otherwise match the first of
  // them.
  if (name.empty()) return -1;
  const auto found = std::find(screenNames_.begin(), screenNames_.end(), name);
  return found == screenNames_.end() ? -1 : static_cast<int>(found - screenNames_.begin());
}

void Engine::LoadScreen(int index) {
  if (index < 0 || index >= ScreenCount()) {
    Log("screen " + std::to_string(index) + " does not exist; staying on this screen");
    return;
  }
  // The last request of a frame wins. Its entry is cleared so that it does not inherit the one
  // given with an earlier request.
  pendingScreen_ = index;
  pendingEntry_.clear();
}

void Engine::LoadScreen(std::string_view name, std::string entry) {
  LoadScreen(name);
  // The entry is set after the plain load, which clears it. The test for a known screen matters
  // because an unknown name and no pending screen are both -1 and would compare equal.
  if (ScreenIndex(name) >= 0 && pendingScreen_ == ScreenIndex(name)) {
    pendingEntry_ = std::move(entry);
  }
}

void Engine::LoadScreen(std::string_view name) {
  if (ScreenIndex(name) == -1) {
    Log("no screen is named '" + std::string(name) + "'; staying on this screen");
    return;
  }
  LoadScreen(ScreenIndex(name));
}

void Engine::LoadScreenNow(std::string_view name) {
  if (ScreenIndex(name) == -1) throw LayoutError("no screen is named '" + std::string(name) + "'");
  LoadScreenNow(ScreenIndex(name));
}

void Engine::UnloadScreen() {
  // Cancelled before the roots go, so that no sequence outlives the objects it works on and Forget
  // need not look for each owner's.
  scheduler_.CancelAll();
  unloading_ = true;
  screenRoots_.clear();
  unloading_ = false;
}

void Engine::LoadScreenNow(int index) {
  LoadScreenAt(index, {});
}

void Engine::LoadScreenAt(int index, std::string entry) {
  if (index < 0 || index >= ScreenCount()) {
    throw LayoutError("screen " + std::to_string(index) + " does not exist");
  }
  // The new screen is built before the old one is dropped: when the layout throws, the old screen
  // is still whole. For a moment the behaviours of both are in behaviours_, until UnloadScreen has
  // Forget remove the old ones.
  std::vector<std::unique_ptr<GameObject>> roots =
      LoadLayout(*this, screenLayouts_[static_cast<size_t>(index)]);
  UnloadScreen();
  currentScreen_ = index;
  screenEntry_ = std::move(entry);
  if (Tracing()) {
    nlohmann::json fields{{"index", index}, {"layout", screenLayouts_[static_cast<size_t>(index)]}};
    if (!screenEntry_.empty()) fields["entry"] = screenEntry_;
    Trace("screen", std::move(fields));
  }
  screenRoots_ = std::move(roots);
  changes_.PictureChanged();
  // Awake for the whole screen first, in tree order, then OnEnable for what is shown: a
  // behaviour may look up any other object of the screen in its Awake.
  std::vector<Behaviour*> created = awaitingStart_;
  // Walks a copy, because awaitingStart_ must keep these behaviours for RunStarts in the next
  // frame, and an Awake that leads to Adopt would grow the list during the loop.
  for (Behaviour* behaviour : created) behaviour->Awake();
  for (const auto& root : screenRoots_) {
    if (root->ActiveSelf()) root->CallOnEnable();
  }
  // A hidden object silences everything below it, even children that are themselves active.
  auto playOnAwake = [](auto& self, GameObject& object) -> void {
    if (!object.ActiveSelf()) return;
    if (object.audio() != nullptr && object.audio()->PlayOnAwake()) object.audio()->Play();
    for (const auto& child : object.Children()) self(self, *child);
  };
  for (const auto& root : screenRoots_) playOnAwake(playOnAwake, *root);
}

// Goes by index and reads the size anew each turn, so it holds even if a push_back in Adopt moves
// the storage. Activity is tested just before each call: a behaviour hidden by an earlier hook is
// passed over in the same round.
template <class Hook>
void Engine::ForEachBehaviour(Hook&& hook) {
  // Destruction waits for the end of the frame, so the list cannot shrink under this loop;
  // behaviours are only created by screen loads, which wait as well.
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* behaviour = behaviours_[i];
    if (behaviour->gameObject().ActiveInHierarchy()) hook(*behaviour);
  }
}

void Engine::RunStarts() {
  if (awaitingStart_.empty()) return;
  changes_.Stirred();
  std::vector<Behaviour*> starting;
  // The list is taken away before the loop, so a behaviour adopted during a Start gets its own
  // Start in the next frame.
  starting.swap(awaitingStart_);
  for (Behaviour* behaviour : starting) behaviour->Start();
}

void Engine::Frame(double seconds, double idleSeconds) {
  clock_.BeginFrame(seconds, idleSeconds);
  scheduler_.BeginFrame(clock_.FrameCount());
  changes_.BeginFrame();
  RunStarts();
  ProcessInput();
  bool fixedStepRan = false;
  // May run no step, one or several in a frame, as the clock decides.
  while (clock_.TakeFixedStep()) {
    fixedStepRan = true;
    ForEachBehaviour([](Behaviour& behaviour) { behaviour.FixedUpdate(); });
  }
  ForEachBehaviour([](Behaviour& behaviour) { behaviour.Update(); });
  float delta = clock_.DeltaTime();
  for (const auto& root : screenRoots_) UpdateAnimators(*root, delta);
  for (const auto& root : survivors_) UpdateAnimators(*root, delta);
  if (scheduler_.ResumeDue(clock_.Time())) changes_.Stirred();
  // Comes after hooks, input and sequences, so whatever any of them doomed in this frame goes now,
  // before a screen load.
  FlushDestroyed();
  // Key states end before the load, so the new screen's Awake and OnEnable do not see the key
  // press that brought the player there.
  backDown_ = false;
  keysDown_ = 0;
  if (pendingScreen_ >= 0) {
    int index = pendingScreen_;
    // Reset before loading, so that a screen asked for by the new screen's own Awake stays pending
    // until the end of the next frame.
    pendingScreen_ = -1;
    LoadScreenAt(index, std::exchange(pendingEntry_, {}));
  }
  changes_.EndFrame(fixedStepRan, clock_.TimeScale() == 0.0F);
}

std::optional<double> Engine::SecondsToNextDeadline() const {
  const std::optional<double> deadline = scheduler_.NextDeadline();
  const auto scale = static_cast<double>(clock_.TimeScale());
  if (!deadline || scale <= 0.0) return std::nullopt;
  // The deadline is in game time and the answer in real seconds: a deadline of 12 at time 10 and
  // scale 0.5 is 4 seconds away. An overdue one gives 0.
  return std::max(0.0, (*deadline - clock_.Time()) / scale);
}

void Engine::UpdateAnimators(GameObject& object, float deltaTime) {
  // Animators below a hidden object stand still, as the walk stops there.
  if (!object.ActiveSelf()) return;
  if (Animator* animator = object.animator()) {
    animator->Update(deltaTime);
    changes_.Animating(animator->Outlook());
  }
  for (const auto& child : object.Children()) UpdateAnimators(*child, deltaTime);
}

ObjectRef Engine::Find(std::string_view name) const {
  auto doomed = [this](const GameObject& object) {
    return std::find(destroyQueue_.begin(), destroyQueue_.end(), object.Ref()) !=
           destroyQueue_.end();
  };
  auto search = [name, &doomed](auto& self, const GameObject& object) -> const GameObject* {
    // A doomed object hides its whole subtree from the search, while inactive objects are still
    // found.
    if (doomed(object)) return nullptr;
    if (object.Name() == name) return &object;
    for (const auto& child : object.Children()) {
      if (const GameObject* found = self(self, *child)) return found;
    }
    return nullptr;
  };
  // Survivors first: a screen's own copy of a surviving player is about to destroy itself.
  for (const auto* roots : {&survivors_, &screenRoots_}) {
    for (const auto& root : *roots) {
      if (const GameObject* found = search(search, *root)) return found->Ref();
    }
  }
  return {};
}

// Goes in order of adoption, and can return a behaviour whose object is hidden or already queued
// for destruction.
Behaviour* Engine::FindBehaviour(std::string_view type) const {
  for (Behaviour* behaviour : behaviours_) {
    if (behaviour->TypeName() == type) return behaviour;
  }
  return nullptr;
}

Behaviour* Engine::FindDumpable(std::string_view dumpName) const {
  for (Behaviour* behaviour : behaviours_) {
    if (behaviour->DumpName() == dumpName) return behaviour;
  }
  return nullptr;
}

GameObject* Engine::FindPath(std::string_view path) const {
  // The screen comes before the survivors here, the reverse of Find, and objects waiting for
  // destruction are not left out.
  return FindPathIn({&screenRoots_, &survivors_}, path);
}

ObjectRef Engine::Instantiate(const GameObject& original, GameObject& parent) {
  // The copy joins its parent first, because its path in the trace depends on where it hangs.
  GameObject& copy = parent.AddChild(original.CloneTree());
  if (Tracing()) Trace("clone", {{"object", copy.Path()}, {"from", original.Path()}});
  return copy.Ref();
}

void Engine::Destroy(const ObjectRef& object) {
  if (!object.Alive()) return;
  if (std::find(destroyQueue_.begin(), destroyQueue_.end(), object) == destroyQueue_.end()) {
    destroyQueue_.push_back(object);
  }
}

void Engine::FlushDestroyed() {
  if (destroyQueue_.empty()) return;
  changes_.PictureChanged();
  std::vector<ObjectRef> doomed;
  // Swapped out first, so that a Destroy called while objects are being torn down lands in a fresh
  // queue for the next frame.
  doomed.swap(destroyQueue_);
  for (const ObjectRef& ref : doomed) {
    GameObject* object = ref.TryGet();
    // With a parent and its child both queued, the parent's turn takes the child along, and the
    // child's reference is then empty.
    if (object == nullptr) continue;
    if (Tracing()) Trace("destroy", {{"object", object->Path()}});
    if (GameObject* parent = object->Parent()) {
      parent->DestroyChild(*object);
      continue;
    }
    for (auto* roots : {&screenRoots_, &survivors_}) {
      auto found = std::find_if(roots->begin(), roots->end(),
                                [object](const auto& root) { return root.get() == object; });
      if (found != roots->end()) {
        // The root leaves the list before it dies at the end of this block, so code run by its
        // destruction does not meet a half-removed entry.
        std::unique_ptr<GameObject> owned = std::move(*found);
        roots->erase(found);
        break;
      }
    }
  }
}

// Moves ownership from the parent or the screen's roots to survivors_, which UnloadScreen leaves
// alone. A second call for the same root does nothing, and a parentless object that is in neither
// list is ignored.
void Engine::DontDestroyOnLoad(GameObject& object) {
  for (const auto& survivor : survivors_) {
    if (survivor.get() == &object) return;
  }
  std::unique_ptr<GameObject> owned;
  if (GameObject* parent = object.Parent()) {
    owned = parent->DetachChild(object);
  } else {
    auto found = std::find_if(screenRoots_.begin(), screenRoots_.end(),
                              [&object](const auto& root) { return root.get() == &object; });
    if (found == screenRoots_.end()) return;
    owned = std::move(*found);
    screenRoots_.erase(found);
  }
  survivors_.push_back(std::move(owned));
  changes_.PictureChanged();
}

void Engine::SetTimeScale(float scale) {
  // Setting the scale it already has neither stirs the change tracker nor adds to the trace.
  if (clock_.TimeScale() == scale) return;
  clock_.SetTimeScale(scale);
  changes_.Stirred();
  if (Tracing()) Trace("timeScale", {{"scale", scale}});
}

void Engine::StartSequence(Sequence sequence, Behaviour* owner) {
  scheduler_.Start(std::move(sequence), owner, clock_.Time());
}

void Engine::QueueTap(const ObjectRef& target) {
  tapQueue_.push_back({target});
}

void Engine::QueueText(const ObjectRef& field, std::string text) {
  textQueue_.push_back({field, std::move(text), std::nullopt});
}

void Engine::QueueRefusal(const ObjectRef& field, TextRefusal why) {
  // Shares the queue with typed text, so that refusals and texts are handled in the order they
  // came.
  textQueue_.push_back({field, std::nullopt, why});
}

void Engine::QueueKey(NavigationKey key) {
  // One bit for each key: Next and Take together give 1 | 4 = 5. The same key pressed twice before
  // a frame counts once.
  keysQueued_ = static_cast<std::uint8_t>(keysQueued_ | (1U << static_cast<unsigned>(key)));
  keyboardUseQueued_ = true;
}

bool Engine::KeyDown(NavigationKey key) const {
  return (keysDown_ & (1U << static_cast<unsigned>(key))) != 0;
}

void Engine::LeavePage() {
  if (!inPage_) return;
  // Stays set until the host collects it with TakeLeavePage.
  leavePage_ = true;
  if (Tracing()) Trace("leavePage", nlohmann::json::object());
}

// Handles what was queued since the last frame: back and navigation keys, keyboard use, focus,
// text, then taps. Text goes before taps so that a button's handler finds the fields already
// filled. Each list is swapped out before it is worked through, so input queued by a handler waits
// for the next frame.
void Engine::ProcessInput() {
  if (backQueued_ || keysQueued_ != 0 || keyboardUseQueued_ || !focusQueue_.empty() ||
      !textQueue_.empty() || !tapQueue_.empty()) {
    changes_.Stirred();
  }
  if (backQueued_) {
    backQueued_ = false;
    backDown_ = true;
  }
  keysDown_ = std::exchange(keysQueued_, 0);
  if (keysDown_ != 0 && Tracing()) {
    nlohmann::json keys = nlohmann::json::array();
    for (auto [key, name] :
         {std::pair{NavigationKey::Next, "next"}, std::pair{NavigationKey::Previous, "previous"},
          std::pair{NavigationKey::Take, "take"}}) {
      if (KeyDown(key)) keys.push_back(name);
    }
    Trace("keys", {{"keys", std::move(keys)}});
  }
  if (keyboardUseQueued_) {
    // Only the latest word before the frame counts: a key press followed by a tap leaves the
    // keyboard out of use.
    const bool inUse = *std::exchange(keyboardUseQueued_, std::nullopt);
    if (inUse != keyboardInUse_) {
      keyboardInUse_ = inUse;
      if (Tracing()) Trace("keyboard", {{"inUse", inUse}});
    }
  }
  if (!focusQueue_.empty()) {
    std::vector<bool> changes;
    changes.swap(focusQueue_);
    // Every change is delivered in order, so losing and regaining focus between two frames calls
    // the hooks twice.
    for (bool hasFocus : changes) {
      if (Tracing()) Trace("focus", {{"focus", hasFocus}});
      ForEachBehaviour(
          [hasFocus](Behaviour& behaviour) { behaviour.OnApplicationFocus(hasFocus); });
    }
  }
  if (!textQueue_.empty()) {
    std::vector<PendingText> texts;
    texts.swap(textQueue_);
    for (const PendingText& text : texts) {
      GameObject* field = text.field.TryGet();
      if (field == nullptr || field->input() == nullptr) continue;
      // Typing meant for a field that hid or locked meanwhile (the menu left for another
      // screen, say) goes nowhere, as a tap on it would.
      if (!field->ActiveInHierarchy() || !field->input()->Interactable()) {
        if (Tracing()) Trace("textIgnored", {{"object", field->Path()}});
        continue;
      }
      TextInput& input = *field->input();
      // SetText cuts to the limit, and comparing byte sizes shows whether it did: with a limit of
      // 3, "abcd" is kept as "abc", 3 is less than 4, and the field refuses.
      if (text.text) {
        input.SetText(*text.text);
        // Typing that runs past the limit is cut, and the field says so.
        if (input.Text().size() < text.text->size()) input.Refuse(TextRefusal::Limit);
      }
      if (text.refusal) input.Refuse(*text.refusal);
    }
  }
  if (tapQueue_.empty()) return;
  std::vector<PendingTap> taps;
  taps.swap(tapQueue_);
  for (const PendingTap& tap : taps) {
    // Judged on its own turn, after the handlers of earlier taps: if the first tap hides a panel,
    // a second tap on that panel's button is ignored.
    GameObject* target = tap.target.TryGet();
    bool tappable = target != nullptr && target->ActiveInHierarchy() &&
                    target->button() != nullptr && target->button()->Interactable();
    if (!tappable) {
      if (Tracing()) Trace("tapIgnored", {{"object", target != nullptr ? target->Path() : "?"}});
      continue;
    }
    if (Tracing()) Trace("tap", {{"object", target->Path()}});
    target->button()->Click();
  }
}

const ContentCatalogue& Engine::Content() {
  // The folders are listed on the first call, and the same catalogue is returned from then on.
  if (!content_) content_.emplace(resources_);
  return *content_;
}

void Engine::Quit() {
  if (quit_) return;
  // Just raises a flag for the backend's loop to read; the current frame runs on to its end.
  quit_ = true;
  if (Tracing()) Trace("quit", nlohmann::json::object());
}

void Engine::ApplicationClosing() {
  if (closing_) return;
  closing_ = true;
  if (Tracing()) Trace("closing", nlohmann::json::object());
  // The hooks run before Quit, and closing_ keeps them to one round. It is separate from quit_, so
  // behaviours still hear of the closing when the game had already asked to quit.
  ForEachBehaviour([](Behaviour& behaviour) { behaviour.OnApplicationQuit(); });
  Quit();
}

void Engine::Trace(std::string_view kind, nlohmann::json fields) {
  trace_.Record(kind, std::move(fields), clock_.Time(), clock_.FrameCount());
}

void Engine::Log(std::string_view line) {
  if (Tracing()) Trace("log", {{"line", line}});
  if (log_) log_(line);
}

void Engine::LogDebug(std::string_view line) {
  if (Tracing()) Trace("log", {{"line", line}, {"priority", "debug"}});
  if (debugLog_) debugLog_(line);
}

// Stores plain pointers; the object keeps ownership, so Forget must run before the behaviour is
// freed.
void Engine::Adopt(Behaviour& behaviour) {
  behaviours_.push_back(&behaviour);
  awaitingStart_.push_back(&behaviour);
}

// Deals with this one object and not its children. Without it the lists would keep dangling
// pointers, and a sequence could resume for an owner that is gone.
void Engine::Forget(GameObject& object) {
  for (const auto& behaviour : object.Behaviours()) {
    Behaviour* gone = behaviour.get();
    std::erase(behaviours_, gone);
    std::erase(awaitingStart_, gone);
    if (!unloading_) scheduler_.CancelOwnedBy(gone);
  }
  if (object.audio() != nullptr) audio_.Release(object.audio()->Id());
}

}  // namespace homeward
