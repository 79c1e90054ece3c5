/*
 * Keeps a playing flag for each source id and a start count for each clip name; stopping or
 * releasing a source leaves the counts alone.
 */
#include "platform/headless/headless_audio.h"

namespace homeward {

void HeadlessAudio::Play(std::uint32_t source, const std::string& clip, bool, bool) {
  // An empty clip name marks the source as not playing.
  playing_[source] = !clip.empty();
  ++plays_[clip];
}

long long HeadlessAudio::PlayCount(const std::string& clip) const {
  auto found = plays_.find(clip);
  return found == plays_.end() ? 0 : found->second;
}

void HeadlessAudio::Stop(std::uint32_t source) {
  playing_[source] = false;
}

void HeadlessAudio::SetMuted(std::uint32_t, bool) {}

bool HeadlessAudio::IsPlaying(std::uint32_t source) const {
  auto found = playing_.find(source);
  return found != playing_.end() && found->second;
}

void HeadlessAudio::Release(std::uint32_t source) {
  playing_.erase(source);
}

}  // namespace homeward
