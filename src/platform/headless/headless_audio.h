#pragma once

#include <string>
#include <unordered_map>

#include "platform/audio_output.h"

namespace homeward {

// Audio without a device: remembers what each source plays so that game code asking whether
// the music is playing gets the answer a player would hear. Clips have no length here, so a
// clip counts as playing until it is stopped or replaced.
class HeadlessAudio final : public AudioOutput {
 public:
  void Play(std::uint32_t source, const std::string& clip, bool loop, bool muted) override;
  void Stop(std::uint32_t source) override;
  void SetMuted(std::uint32_t source, bool muted) override;
  [[nodiscard]] bool IsPlaying(std::uint32_t source) const override;
  void Release(std::uint32_t source) override;
  [[nodiscard]] bool HasClip(const std::string& clip) const override { return !clip.empty(); }
  // How often a clip was started: the soak run counts throws and captures by their sounds.
  [[nodiscard]] long long PlayCount(const std::string& clip) const;

 private:
  std::unordered_map<std::uint32_t, bool> playing_;
  std::unordered_map<std::string, long long> plays_;
};

}  // namespace homeward
