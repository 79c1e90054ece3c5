/*
 * Implements the setters and actions of the parts on a screen object. A setter returns early when
 * nothing changes; otherwise it stores the value, marks the picture as changed if the part is
 * drawn differently, and writes a trace record if tracing is on. Audio sources leave the picture
 * alone and pass their calls to the engine's audio output under their own id.
 */
#include "platform/components.h"

#include "platform/engine.h"
#include "platform/game_object.h"

namespace homeward {

namespace {

std::string ColorText(Color c) {
  auto channel = [](float v) {
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5, then 128, printed as 80. The clamp
    // below keeps each channel to two hex digits.
    int scaled = static_cast<int>(v * 255.0F + 0.5F);
    return scaled < 0 ? 0 : (scaled > 255 ? 255 : scaled);
  };
  // Exactly "#", eight hex digits and the closing NUL.
  char buffer[10];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x%02x", channel(c.r), channel(c.g),
                channel(c.b), channel(c.a));
  return buffer;
}

// The trace records are built only when someone reads them: a part changing every frame then
// costs no allocation.
bool Traced(const GameObject& owner) {
  return owner.engine().Tracing();
}

// A change to what is drawn; true when it is to be traced.
bool Redrawn(const GameObject& owner) {
  // Marks the picture before asking about tracing, so a redraw never depends on a trace reader.
  owner.engine().Changes().PictureChanged();
  return Traced(owner);
}

void Report(GameObject& owner, std::string_view kind, nlohmann::json fields) {
  // Callers with nothing to add pass {}, a null value that this index turns into an object.
  fields["object"] = owner.Path();
  owner.engine().Trace(kind, std::move(fields));
}

}  // namespace

void Image::SetSprite(const std::string& sprite) {
  if (sprite_ == sprite) return;
  sprite_ = sprite;
  if (Redrawn(*owner_)) Report(*owner_, "sprite", {{"sprite", sprite}});
}

void Image::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (Redrawn(*owner_)) Report(*owner_, "picture", {{"on", enabled}});
}

void Image::SetColor(Color color) {
  if (color_ == color) return;
  color_ = color;
  if (Redrawn(*owner_)) Report(*owner_, "colour", {{"colour", ColorText(color)}});
}

void TextLabel::SetText(std::string_view text) {
  if (text_ == text) return;
  text_.assign(text);
  if (Redrawn(*owner_)) Report(*owner_, "text", {{"text", text_}});
}

void TextLabel::SetColor(Color color) {
  if (color_ == color) return;
  color_ = color;
  if (Redrawn(*owner_)) Report(*owner_, "colour", {{"colour", ColorText(color)}});
}

void Button::SetInteractable(bool interactable) {
  if (interactable_ == interactable) return;
  interactable_ = interactable;
  // Uses Traced, not Redrawn: this change does not mark the picture, unlike the same setter of
  // TextInput.
  if (Traced(*owner_)) Report(*owner_, "tappable", {{"tappable", interactable}});
}

void Button::Click() const {
  if (onClick_) onClick_();
}

void TextInput::SetText(std::string_view text) {
  // Limits before comparing, so with a limit of 3 and "abc" in place, setting "abcd" changes
  // nothing and causes no redraw.
  std::string limited = LimitCodePoints(text, characterLimit_);
  if (text_ == limited) return;
  text_ = std::move(limited);
  if (Redrawn(*owner_)) Report(*owner_, "text", {{"text", text_}});
}

void TextInput::SetHint(std::string_view hint) {
  if (hint_ == hint) return;
  hint_.assign(hint);
  if (Redrawn(*owner_)) Report(*owner_, "hint", {{"hint", hint_}});
}

void TextInput::Refuse(TextRefusal why) {
  if (Traced(*owner_)) {
    Report(*owner_, "refused", {{"why", why == TextRefusal::Limit ? "limit" : "undrawable"}});
  }
  // Emitted whether or not tracing is on; the text itself stays as it was.
  refused_.Emit(why);
}

void TextInput::SetInteractable(bool interactable) {
  if (interactable_ == interactable) return;
  interactable_ = interactable;
  if (Redrawn(*owner_)) Report(*owner_, "tappable", {{"tappable", interactable}});
}

void Canvas::SetSortingOrder(int order) {
  if (sortingOrder_ == order) return;
  sortingOrder_ = order;
  owner_->engine().Changes().PictureChanged();
}

void AudioSource::SetClip(const std::string& clip) {
  // Only remembers the name; the audio output hears of the new clip at the next Play.
  if (clip_ == clip) return;
  clip_ = clip;
  if (Traced(*owner_)) Report(*owner_, "audioClip", {{"clip", clip}});
}

void AudioSource::Play() {
  // There is no check for a clip already playing, so each call reaches the output. Passing muted_
  // lets a source muted beforehand start silent.
  owner_->engine().Audio().Play(id_, clip_, loop_, muted_);
  if (Traced(*owner_)) Report(*owner_, "audioPlay", {{"clip", clip_}, {"muted", muted_}});
}

void AudioSource::Stop() {
  owner_->engine().Audio().Stop(id_);
  if (Traced(*owner_)) Report(*owner_, "audioStop", {});
}

bool AudioSource::IsPlaying() const {
  return owner_->engine().Audio().IsPlaying(id_);
}

void AudioSource::SetMuted(bool muted) {
  if (muted_ == muted) return;
  muted_ = muted;
  owner_->engine().Audio().SetMuted(id_, muted);
  if (Traced(*owner_)) Report(*owner_, muted ? "audioMute" : "audioUnmute", {});
}

std::string LimitCodePoints(std::string_view text, int limit) {
  // A limit of 0 or less means no limit.
  if (limit <= 0) return std::string(text);
  int count = 0;
  size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length: C3 shifted right by 5 is 6, so two bytes.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
    // Tested before stepping, so the cut falls between code points: limit 2 on "aéb" stops at byte
    // 3 and keeps "aé".
    if (count == limit) break;
    i += length;
    ++count;
  }
  // A last sequence cut short can carry i past the end, hence the clamp.
  return std::string(text.substr(0, i < text.size() ? i : text.size()));
}

}  // namespace homeward
