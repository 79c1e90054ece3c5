#pragma once

#include <cstdint>
#include <string>

namespace homeward {

// What a backend does with the audio sources of the screen objects. Each source is one voice:
// playing a clip replaces what the source played before. Muting keeps the voice running at
// volume 0, so unmuting picks the music up where it would be.
class AudioOutput {
 public:
  AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  virtual ~AudioOutput() = default;

  virtual void Play(std::uint32_t source, const std::string& clip, bool loop, bool muted) = 0;
  virtual void Stop(std::uint32_t source) = 0;
  virtual void SetMuted(std::uint32_t source, bool muted) = 0;
  // False once a clip that does not loop has played to its end.
  [[nodiscard]] virtual bool IsPlaying(std::uint32_t source) const = 0;
  virtual void Release(std::uint32_t source) = 0;
  // Whether the content has a file for `clip`.
  [[nodiscard]] virtual bool HasClip(const std::string& clip) const = 0;
};

}  // namespace homeward
