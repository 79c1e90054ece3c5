/*
 * Counts presses, keeps the count in the preferences and answers each one with a new title, a
 * sound, another sprite and a counter that shows for a moment. Fields connects the layout to the
 * members and handlers, Awake restores the count, and the timed parts run as sequences.
 */
#include "support/smoke_screen.h"

#include "platform/engine.h"

namespace homeward {

void SmokeScreen::Fields(FieldVisitor& visitor) {
  visitor.Object("title", title);
  visitor.Object("token", token);
  visitor.Object("counterTemplate", counterTemplate);
  visitor.Object("counterParent", counterParent);
  visitor.Clip("clickClip", clickClip);
  visitor.Sprite("pressedSprite", pressedSprite);
  visitor.Bind("Press", [this](const HandlerArg&) { Press(); });
  visitor.Bind("Reload", [this](const HandlerArg&) { Reload(); });
}

void SmokeScreen::Awake() {
  // Looked up by name, not bound in Fields, and possibly absent; Press therefore checks it before
  // playing.
  sound = engine().Find("Sound");
  presses = engine().Prefs().GetInt("smokePresses");
}

void SmokeScreen::Press() {
  ++presses;
  engine().Prefs().SetInt("smokePresses", presses);
  title->text()->SetText("Pressed " + std::to_string(presses));
  if (GameObject* player = sound.TryGet(); player != nullptr && player->audio() != nullptr) {
    player->audio()->Stop();
    player->audio()->SetClip(clickClip.name);
    player->audio()->Play();
  }
  token->image()->SetSprite(pressedSprite.name);
  token->animator()->SetTrigger("step");
  StartSequence(ShowCounterForAWhile());
}

// The count survives because Press has already stored it and Awake reads it back.
void SmokeScreen::Reload() {
  engine().LoadScreen(engine().CurrentScreen());
}

Sequence SmokeScreen::ShowCounterForAWhile() {
  ObjectRef counter = engine().Instantiate(*counterTemplate.Get(), *counterParent.Get());
  counter->text()->SetText(std::to_string(presses));
  co_await Wait(0.5);
  // The counter may have been destroyed during the wait, so the reference is tested after it.
  if (counter) counter->SetActive(true);
  co_await Wait(1.0);
  engine().Destroy(counter);
}

void SmokeScreen::Update() {
  // The flag keeps a second press of the back key from starting another quit sequence.
  if (engine().BackKeyDown() && !quitting) {
    quitting = true;
    StartSequence(QuitAfter(0.3));
  }
}

Sequence SmokeScreen::QuitAfter(double seconds) {
  co_await Wait(seconds);
  engine().Quit();
}

void SmokeScreen::Dump(nlohmann::json& out) const {
  out["presses"] = presses;
  out["quitting"] = quitting;
}

}  // namespace homeward
