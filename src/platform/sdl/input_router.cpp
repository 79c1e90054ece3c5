#include "platform/sdl/input_router.h"

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/sdl/text_editing.h"

namespace homeward {

namespace {

// The mouse is one pointer among the fingers; SDL's finger ids are never negative.
constexpr SDL_FingerID kMousePointer = -1;
constexpr Uint64 kCaretBlinkMs = 530;

}  // namespace

InputRouter::InputRouter(Engine& engine, const GameWindow& window)
    : engine_(engine),
      window_(window),
      entry_([this](const SDL_Event& event) { return FieldAt(event); }) {
  // SDL starts desktop windows with text input on; it is only wanted while a field is edited.
  SDL_StopTextInput();
}

void InputRouter::BeginEvents() {
  itemsCurrent_ = false;
  TakeEntryInput();
}

void InputRouter::TakeEntryInput() {
  if (std::optional<std::string> typed = entry_.TakeText()) {
    if (GameObject* field = EditedField()) {
      std::string kept = LimitCodePoints(*typed, field->input()->CharacterLimit());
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
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
      if (const std::optional<Pointer> pointer = PointerOf(event)) {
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

ObjectRef InputRouter::TargetAt(SDL_FPoint pixels) {
  if (!itemsCurrent_) {
    walk_.Collect(engine_.ScreenRoots(), engine_.Survivors(), items_);
    itemsCurrent_ = true;
  }
  const GameObject* hit = HitTest(items_, window_.View().ToCanvas(pixels.x, pixels.y));
  return hit != nullptr ? hit->Ref() : ObjectRef();
}

void InputRouter::PointerDown(SDL_FingerID pointer, SDL_FPoint pixels) {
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
  if (target.input() != nullptr && target.input()->Interactable()) StartEditing(target);
  if (target.button() != nullptr && target.button()->Interactable()) engine_.QueueTap(pressed);
}

void InputRouter::Key(const SDL_KeyboardEvent& key) {
  const SDL_Scancode code = key.keysym.scancode;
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
  if (!editing_) return;
  if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) {
    StopEditing();
  } else if (code == SDL_SCANCODE_BACKSPACE) {
    if (GameObject* field = EditedField()) {
      SetFieldText(WithoutLastCodePoint(editedText_ ? *editedText_ : field->input()->Text()));
    }
  }
}

void InputRouter::Typed(const char* text) {
  GameObject* field = EditedField();
  if (field == nullptr) return;
  const std::string& before = editedText_ ? *editedText_ : field->input()->Text();
  SetFieldText(WithTyped(before, text, field->input()->CharacterLimit()));
}

void InputRouter::SetFieldText(std::string text) {
  GameObject* field = EditedField();
  if (field == nullptr) return;
  if (text == (editedText_ ? *editedText_ : field->input()->Text())) return;
  editedText_ = text;
  engine_.QueueText(editing_, std::move(text));
}

GameObject* InputRouter::EditedField() const {
  GameObject* field = editing_.TryGet();
  if (field == nullptr || field->input() == nullptr || !field->input()->Interactable() ||
      !field->ActiveInHierarchy()) {
    return nullptr;
  }
  return field;
}

void InputRouter::StartEditing(const GameObject& field) {
  if (editing_ == field.Ref()) return;
  editing_ = field.Ref();
  editedText_.reset();
  editingSince_ = SDL_GetTicks64();
  SDL_Rect area{0, 0, 0, 0};
  for (const DrawItem& item : items_) {
    if (item.object != &field) continue;
    const CanvasView view = window_.View();
    area = window_.PixelsToPoints({view.PixelX(item.centre.x - item.size.x / 2),
                                   view.PixelY(item.centre.y + item.size.y / 2),
                                   item.size.x * view.scale, item.size.y * view.scale});
  }
  entry_.Begin(area, field.input()->Text());
}

void InputRouter::StopEditing() {
  if (!editing_) return;
  editing_ = ObjectRef();
  editedText_.reset();
  entry_.End();
}

void InputRouter::AfterFrame() {
  editedText_.reset();
  if (editing_ && EditedField() == nullptr) StopEditing();
}

EditingField InputRouter::Editing() const {
  const GameObject* field = EditedField();
  if (field == nullptr) return {};
  return {field, ((SDL_GetTicks64() - editingSince_) / kCaretBlinkMs) % 2 == 0};
}

std::optional<double> InputRouter::SecondsToCaretBlink() const {
  if (EditedField() == nullptr) return std::nullopt;
  const Uint64 sinceStart = SDL_GetTicks64() - editingSince_;
  return static_cast<double>(kCaretBlinkMs - sinceStart % kCaretBlinkMs) / 1000.0;
}

}  // namespace homeward
