#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio_output.h"
#include "platform/resources.h"

namespace homeward {

// The audio sources of the screen objects, played through SDL_mixer: every source gets a mixer
// channel of its own, so one source's clip never cuts off another's, and every clip of
// assets/audio is decoded once on its first play. Without an audio device the game runs
// silent; a looping clip then still counts as playing until it is stopped, so the game's
// music logic behaves as it would with sound. Owned by the game; it must outlive the engine,
// which releases its sources as their objects go.
class MixerAudio final : public AudioOutput {
 public:
  MixerAudio(const Resources& resources, std::function<void(std::string_view)> log);
  ~MixerAudio() override;

  void Play(std::uint32_t source, const std::string& clip, bool loop, bool muted) override;
  void Stop(std::uint32_t source) override;
  void SetMuted(std::uint32_t source, bool muted) override;
  [[nodiscard]] bool IsPlaying(std::uint32_t source) const override;
  void Release(std::uint32_t source) override;
  [[nodiscard]] bool HasClip(const std::string& clip) const override;

 private:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
  };
  struct Voice {
    int channel = -1;
    Mix_Chunk* chunk = nullptr;  // what this source last started on its channel
    bool silentLoop = false;
  };

  Voice& VoiceOf(std::uint32_t source);
  Mix_Chunk* Clip(const std::string& clip);

  const Resources& resources_;
  std::function<void(std::string_view)> log_;
  bool open_ = false;
  int channelCount_ = 0;
  std::vector<int> freeChannels_;
  std::unordered_map<std::uint32_t, Voice> voices_;
  // A clip that failed to load stays here as nullptr, so the failure is logged once.
  std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>, std::less<>> clips_;
};

}  // namespace homeward
