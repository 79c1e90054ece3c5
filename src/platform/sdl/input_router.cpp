#include "platform/sdl/input_router.h"

#include <cstddef>
#include <utility>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/sdl/text_editing.h"

namespace homeward {

namespace {

// The mouse is one pointer among the fingers; SDL's finger ids are never negative.
constexpr SDL_FingerID kMousePointer = -1;
// The caret is shown for this long and then hidden for as long, counted from the moment editing
// began.
constexpr Uint64 kCaretBlinkMs = 530;

// The shortcut a key stands for; keys that are none give nothing.
std::optional<ShortcutKey> ShortcutOf(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return ShortcutKey::Enter;
    case SDL_SCANCODE_SPACE:
      return ShortcutKey::Space;
    case SDL_SCANCODE_1:
    case SDL_SCANCODE_KP_1:
      return ShortcutKey::Digit1;
    case SDL_SCANCODE_2:
    case SDL_SCANCODE_KP_2:
      return ShortcutKey::Digit2;
    case SDL_SCANCODE_3:
    case SDL_SCANCODE_KP_3:
      return ShortcutKey::Digit3;
    case SDL_SCANCODE_4:
    case SDL_SCANCODE_KP_4:
      return ShortcutKey::Digit4;
    default:
      return std::nullopt;
  }
}

bool IsEnter(SDL_Scancode code) {
  return code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
}

// An arrow as a step through a screen's choices: right and down go on, left and up go back.
std::optional<NavigationKey> ArrowOf(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_DOWN:
      return NavigationKey::Next;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_UP:
      return NavigationKey::Previous;
    default:
      return std::nullopt;
  }
}

}  // namespace

// The callback given to entry_ captures this, so the router has to stay at one address for as long
// as entry_ may call it.
InputRouter::InputRouter(Engine& engine, GameWindow& window, std::function<bool(char32_t)> drawable)
    : engine_(engine),
      window_(window),
      drawable_(std::move(drawable)),
      entry_([this](const SDL_Event& event) { return FieldAt(event); }) {
  // SDL starts desktop windows with text input on; it is only wanted while a field is edited.
  SDL_StopTextInput();
}

void InputRouter::BeginEvents() {
  itemsCurrent_ = false;
  // Comes before the frame's events, so a key handled later in the frame edits the newer text.
  TakeEntryInput();
}

void InputRouter::TakeEntryInput() {
  if (std::optional<std::string> typed = entry_.TakeText()) {
    if (GameObject* field = EditedField()) {
      // The entry edits its own copy, which replaced the selection already.
      selectedAll_ = false;
      std::string drawn = Kept(*typed, drawable_);
      if (drawn.size() < typed->size()) engine_.QueueRefusal(editing_, TextRefusal::Undrawable);
      std::string kept = LimitCodePoints(drawn, field->input()->CharacterLimit());
      if (kept.size() < drawn.size()) engine_.QueueRefusal(editing_, TextRefusal::Limit);
      if (kept != *typed) entry_.Replace(kept);
      SetFieldText(std::move(kept));
    }
  }
  if (entry_.TakeFinished()) StopEditing();
}

std::optional<InputRouter::Pointer> InputRouter::PointerOf(const SDL_Event& event) const {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as finger events as well; their mouse copies would tap twice.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
        return std::nullopt;
      }
      return Pointer{kMousePointer,
                     window_.PointsToPixels(static_cast<float>(event.button.x),
                                            static_cast<float>(event.button.y)),
                     event.type == SDL_MOUSEBUTTONDOWN};
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
      int width = 0;
      int height = 0;
      // SDL gives finger positions as fractions of the window, so they become points first: 0.5
      // across a window 800 points wide is point 400, which PointsToPixels then converts.
      SDL_GetWindowSize(&window_.Window(), &width, &height);
      return Pointer{event.tfinger.fingerId,
                     window_.PointsToPixels(event.tfinger.x * static_cast<float>(width),
                                            event.tfinger.y * static_cast<float>(height)),
                     event.type == SDL_FINGERDOWN};
    }
    default:
      return std::nullopt;
  }
}

bool InputRouter::FieldAt(const SDL_Event& event) {
  const std::optional<Pointer> pointer = PointerOf(event);
  if (!pointer) return false;
  // Between frames the objects may have changed since the items were collected.
  itemsCurrent_ = false;
  const GameObject* target = TargetAt(pointer->pixels).TryGet();
  // Dropped again, so the frame's own hit tests do not reuse a walk made between frames.
  itemsCurrent_ = false;
  return target != nullptr && target->input() != nullptr && target->input()->Interactable();
}

void InputRouter::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_.QueueFocus(true);
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine_.QueueFocus(false);
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
        // With no mouse position, Look finds nothing under it and the hover look goes away.
        mouse_.reset();
        lookStale_ = true;
      }
      break;
    case SDL_MOUSEMOTION:
      // The mouse copy of a moving finger must not leave a hover behind.
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      mouse_ = window_.PointsToPixels(static_cast<float>(event.motion.x),
                                      static_cast<float>(event.motion.y));
      lookStale_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
      if (const std::optional<Pointer> pointer = PointerOf(event)) {
        // A click also moves the known mouse position, so the hover is right even if no motion
        // event came first.
        if (pointer->id == kMousePointer) mouse_ = pointer->pixels;
        lookStale_ = true;
        if (pointer->down) {
          PointerDown(pointer->id, pointer->pixels);
        } else {
          PointerUp(pointer->id, pointer->pixels);
        }
      }
      break;
    case SDL_KEYDOWN:
      Key(event.key);
      break;
    case SDL_TEXTINPUT:
      Typed(event.text.text);
      break;
    default:
      break;
  }
}

// The reference is to items_ itself, so the next Collect rewrites the list under a caller that
// still holds it.
const std::vector<DrawItem>& InputRouter::Items() {
  if (!itemsCurrent_) {
    walk_.Collect(engine_.ScreenRoots(), engine_.Survivors(), items_);
    itemsCurrent_ = true;
  }
  return items_;
}

ObjectRef InputRouter::TargetAt(SDL_FPoint pixels) {
  const GameObject* hit = HitTest(Items(), window_.View().ToCanvas(pixels.x, pixels.y));
  return hit != nullptr ? hit->Ref() : ObjectRef();
}

void InputRouter::PointerDown(SDL_FingerID pointer, SDL_FPoint pixels) {
  engine_.QueueKeyboardUse(false);
  ObjectRef target = TargetAt(pixels);
  if (editing_ && !(target == editing_)) StopEditing();
  presses_[pointer] = {target};
}

void InputRouter::PointerUp(SDL_FingerID pointer, SDL_FPoint pixels) {
  auto press = presses_.find(pointer);
  if (press == presses_.end()) return;
  const ObjectRef pressed = press->second.target;
  presses_.erase(press);
  // Sliding off before letting go takes the tap back, as on a phone.
  if (!pressed || !(TargetAt(pixels) == pressed)) return;
  GameObject& target = *pressed.Get();
  if (target.input() != nullptr && target.input()->Interactable()) {
    // A tap on a field with text of the player's own selects it all, so that a new name
    // replaces it; a second tap puts the caret after it instead.
    if (editing_ == pressed) {
      selectedAll_ = false;
    } else {
      StartEditing(target, true);
    }
  }
  if (target.button() != nullptr && target.button()->Interactable()) engine_.QueueTap(pressed);
}

void InputRouter::Key(const SDL_KeyboardEvent& key) {
  engine_.QueueKeyboardUse(true);
  const SDL_Scancode code = key.keysym.scancode;
  if (code == SDL_SCANCODE_F11 || (IsEnter(code) && (key.keysym.mod & KMOD_ALT) != 0)) {
    if (key.repeat == 0) window_.ToggleFullscreen();
    return;
  }
  if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_AC_BACK) {
    if (key.repeat != 0) return;
    // Like the phone's back key over its keyboard: the first press only ends the typing.
    if (editing_) {
      StopEditing();
    } else {
      engine_.QueueBack();
    }
    return;
  }
  if (code == SDL_SCANCODE_TAB) {
    const bool backwards = (key.keysym.mod & KMOD_SHIFT) != 0;
    // Without a text field to go to, Tab steps through the screen's own choices.
    if (!MoveBetweenFields(backwards)) {
      engine_.QueueKey(backwards ? NavigationKey::Previous : NavigationKey::Next);
    }
    return;
  }
  if (!editing_) {
    if (const std::optional<NavigationKey> arrow = ArrowOf(code)) {
      engine_.QueueKey(*arrow);
      return;
    }
    const std::optional<ShortcutKey> shortcut = ShortcutOf(code);
    // A held key presses once: a dice is not thrown again by the key's repeat.
    if (!shortcut || key.repeat != 0) return;
    // An Enter that no button answers takes the screen's chosen one.
    if (!PressShortcut(*shortcut) && *shortcut == ShortcutKey::Enter) {
      engine_.QueueKey(NavigationKey::Take);
    }
    return;
  }
  if (IsEnter(code)) {
    StopEditing();
  } else if (code == SDL_SCANCODE_BACKSPACE) {
    if (GameObject* field = EditedField()) {
      const std::string& before = editedText_ ? *editedText_ : field->input()->Text();
      SetFieldText(selectedAll_ ? std::string() : WithoutLastCodePoint(before));
      selectedAll_ = false;
    }
  } else if (code == SDL_SCANCODE_A && (key.keysym.mod & KMOD_CTRL) != 0) {
    if (GameObject* field = EditedField()) {
      selectedAll_ = !(editedText_ ? *editedText_ : field->input()->Text()).empty();
    }
  } else if (code == SDL_SCANCODE_LEFT || code == SDL_SCANCODE_RIGHT || code == SDL_SCANCODE_HOME ||
             code == SDL_SCANCODE_END) {
    // The caret stays at the end of the text; a move only drops the selection.
    selectedAll_ = false;
  }
}

bool InputRouter::PressShortcut(ShortcutKey key) {
  const std::vector<DrawItem>& items = Items();
  for (auto item = items.rbegin(); item != items.rend(); ++item) {
    const Button* button = item->object->button();
    if (button == nullptr || !button->Interactable() || !button->AnswersKey(key)) continue;
    if (HitTest(items, item->centre) != item->object) continue;
    engine_.QueueTap(item->object->Ref());
    return true;
  }
  return false;
}

bool InputRouter::MoveBetweenFields(bool backwards) {
  const std::vector<DrawItem>& items = Items();
  auto typable = [&items](const DrawItem& item) {
    const TextInput* input = item.object->input();
    return input != nullptr && input->Interactable() && HitTest(items, item.centre) == item.object;
  };
  // Places 0 to count - 1 are the items in draw order, count the place before the first and
  // after the last, where the round starts when no field is typed into.
  const size_t count = items.size();
  size_t from = count;
  const GameObject* current = EditedField();
  for (size_t i = 0; i < count; ++i) {
    if (items[i].object == current) from = i;
  }
  for (size_t n = 1; n <= count; ++n) {
    const size_t i = backwards ? (from + count + 1 - n) % (count + 1) : (from + n) % (count + 1);
    if (i == count || !typable(items[i])) continue;
    StartEditing(*items[i].object, true);
    return true;
  }
  return false;
}

void InputRouter::Typed(const char* text) {
  GameObject* field = EditedField();
  if (field == nullptr) return;
  const std::string_view typed(text);
  const std::string drawn = Kept(typed, drawable_);
  if (drawn.size() < typed.size()) engine_.QueueRefusal(editing_, TextRefusal::Undrawable);
  // Nothing typed that the field can take leaves the selection as it was.
  if (drawn.empty()) return;
  const std::string before =
      selectedAll_ ? std::string() : (editedText_ ? *editedText_ : field->input()->Text());
  selectedAll_ = false;
  std::string after = WithTyped(before, drawn, field->input()->CharacterLimit());
  if (after.size() < before.size() + drawn.size()) {
    engine_.QueueRefusal(editing_, TextRefusal::Limit);
  }
  SetFieldText(std::move(after));
}

void InputRouter::SetFieldText(std::string text) {
  GameObject* field = EditedField();
  if (field == nullptr) return;
  // An edit that changes nothing, such as Backspace in an empty field, queues nothing.
  if (text == (editedText_ ? *editedText_ : field->input()->Text())) return;
  // Copied before the move below empties text.
  editedText_ = text;
  engine_.QueueText(editing_, std::move(text));
}

// Checked afresh on each call, because the field may have gone, hidden or locked since editing
// began. A null result does not end the editing by itself; AfterFrame does that.
GameObject* InputRouter::EditedField() const {
  GameObject* field = editing_.TryGet();
  if (field == nullptr || field->input() == nullptr || !field->input()->Interactable() ||
      !field->ActiveInHierarchy()) {
    return nullptr;
  }
  return field;
}

void InputRouter::StartEditing(const GameObject& field, bool selectAll) {
  if (editing_ == field.Ref()) return;
  editing_ = field.Ref();
  editedText_.reset();
  selectedAll_ = selectAll && !field.input()->Text().empty();
  editingSince_ = SDL_GetTicks64();
  SDL_Rect area{0, 0, 0, 0};
  for (const DrawItem& item : items_) {
    if (item.object != &field) continue;
    const CanvasView view = window_.View();
    area = window_.PixelsToPoints({view.PixelX(item.centre.x - item.size.x / 2),
                                   view.PixelY(item.centre.y + item.size.y / 2),
                                   item.size.x * view.scale, item.size.y * view.scale});
  }
  entry_.Begin(area, field.input()->Text(), selectedAll_);
}

void InputRouter::StopEditing() {
  if (!editing_) return;
  editing_ = ObjectRef();
  editedText_.reset();
  selectedAll_ = false;
  entry_.End();
}

void InputRouter::AfterFrame() {
  editedText_.reset();
  if (editing_ && EditedField() == nullptr) StopEditing();
}

PointerLook InputRouter::Look(bool sceneChanged) {
  if (sceneChanged || lookStale_) {
    lookStale_ = false;
    // The engine's frame ran since the events were handled: walk what it left.
    itemsCurrent_ = false;
    const ObjectRef under = mouse_ ? TargetAt(*mouse_) : ObjectRef();
    const GameObject* target = under.TryGet();
    const bool button = target != nullptr && target->button() != nullptr &&
                        target->button()->Interactable() && target->button()->Handled();
    hovered_ = button ? under : ObjectRef();
    // The mouse's press looks held while the mouse stays on it, as letting go there taps; a
    // finger's while it is down.
    pressed_ = ObjectRef();
    for (const auto& [pointer, press] : presses_) {
      if (pointer != kMousePointer || press.target == under) pressed_ = press.target;
    }
    ShowCursor(button                                            ? Cursor::Hand
               : target != nullptr && target->input() != nullptr ? Cursor::Text
                                                                 : Cursor::Arrow);
  }
  // A button locked since (a thrown dice) loses its look at once, picture change or not.
  auto answering = [](const ObjectRef& ref) -> const GameObject* {
    const GameObject* object = ref.TryGet();
    return object != nullptr && object->button() != nullptr && object->button()->Interactable()
               ? object
               : nullptr;
  };
  return {answering(hovered_), answering(pressed_)};
}

void InputRouter::ShowCursor(Cursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  if (cursor == Cursor::Hand && !hand_) {
    hand_.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND));
  }
  if (cursor == Cursor::Text && !text_) {
    text_.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM));
  }
  SDL_Cursor* shown = cursor == Cursor::Hand   ? hand_.get()
                      : cursor == Cursor::Text ? text_.get()
                                               : SDL_GetDefaultCursor();
  // If the system cannot make the cursor, the one on screen stays.
  if (shown != nullptr) SDL_SetCursor(shown);
}

EditingField InputRouter::Editing() const {
  const GameObject* field = EditedField();
  if (field == nullptr) return {};
  return {field, ((SDL_GetTicks64() - editingSince_) / kCaretBlinkMs) % 2 == 0, selectedAll_};
}

std::optional<double> InputRouter::SecondsToCaretBlink() const {
  if (EditedField() == nullptr) return std::nullopt;
  const Uint64 sinceStart = SDL_GetTicks64() - editingSince_;
  // At 600 ms, 600 % 530 is 70, leaving 460 ms or 0.46 s. The result is never zero, so a caller
  // waiting on it always makes progress.
  return static_cast<double>(kCaretBlinkMs - sinceStart % kCaretBlinkMs) / 1000.0;
}

}  // namespace homeward
