#include "platform/components.h"

#include "platform/engine.h"
#include "platform/game_object.h"

namespace homeward {

namespace {

std::string ColorText(Color c) {
  auto channel = [](float v) {
    int scaled = static_cast<int>(v * 255.0F + 0.5F);
    return scaled < 0 ? 0 : (scaled > 255 ? 255 : scaled);
  };
  char buffer[10];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x%02x", channel(c.r), channel(c.g),
                channel(c.b), channel(c.a));
  return buffer;
}

void Report(GameObject& owner, std::string_view kind, nlohmann::json fields) {
  Engine& engine = owner.engine();
  if (!engine.Tracing()) return;
  fields["object"] = owner.Path();
  engine.Trace(kind, std::move(fields));
}

}  // namespace

void Image::SetSprite(const std::string& sprite) {
  if (sprite_ == sprite) return;
  sprite_ = sprite;
  Report(*owner_, "sprite", {{"sprite", sprite}});
}

void Image::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Report(*owner_, "picture", {{"on", enabled}});
}

void Image::SetColor(Color color) {
  if (color_ == color) return;
  color_ = color;
  Report(*owner_, "colour", {{"colour", ColorText(color)}});
}

void TextLabel::SetText(std::string_view text) {
  if (text_ == text) return;
  text_ = std::string(text);
  Report(*owner_, "text", {{"text", text_}});
}

void TextLabel::SetColor(Color color) {
  if (color_ == color) return;
  color_ = color;
  Report(*owner_, "colour", {{"colour", ColorText(color)}});
}

void Button::SetInteractable(bool interactable) {
  if (interactable_ == interactable) return;
  interactable_ = interactable;
  Report(*owner_, "tappable", {{"tappable", interactable}});
}

void Button::Click() const {
  if (onClick_) onClick_();
}

void TextInput::SetText(std::string_view text) {
  std::string limited = LimitCodePoints(text, characterLimit_);
  if (text_ == limited) return;
  text_ = std::move(limited);
  Report(*owner_, "text", {{"text", text_}});
}

void TextInput::SetInteractable(bool interactable) {
  if (interactable_ == interactable) return;
  interactable_ = interactable;
  Report(*owner_, "tappable", {{"tappable", interactable}});
}

void AudioSource::SetClip(const std::string& clip) {
  if (clip_ == clip) return;
  clip_ = clip;
  Report(*owner_, "audioClip", {{"clip", clip}});
}

void AudioSource::Play() {
  owner_->engine().Audio().Play(id_, clip_, loop_, muted_);
  Report(*owner_, "audioPlay", {{"clip", clip_}, {"muted", muted_}});
}

void AudioSource::Stop() {
  owner_->engine().Audio().Stop(id_);
  Report(*owner_, "audioStop", {});
}

bool AudioSource::IsPlaying() const {
  return owner_->engine().Audio().IsPlaying(id_);
}

void AudioSource::SetMuted(bool muted) {
  if (muted_ == muted) return;
  muted_ = muted;
  owner_->engine().Audio().SetMuted(id_, muted);
  Report(*owner_, muted ? "audioMute" : "audioUnmute", {});
}

std::string LimitCodePoints(std::string_view text, int limit) {
  if (limit <= 0) return std::string(text);
  int count = 0;
  size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
    if (count == limit) break;
    i += length;
    ++count;
  }
  return std::string(text.substr(0, i < text.size() ? i : text.size()));
}

}  // namespace homeward
