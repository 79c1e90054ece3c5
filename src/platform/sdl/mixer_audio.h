#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio_output.h"
#include "platform/resources.h"

namespace homeward {

// The audio sources of the screen objects, played through SDL_mixer. A looping clip is music: it
// streams from its file through the mixer's one music stream, which the source that played a
// loop last holds (the screens never play two at once). Every other clip is a short effect,
// decoded once on its first play, and every source gets a mixer channel of its own for them, so
// one source's effect never cuts off another's. Without an audio device the game runs silent; a
// looping clip then still counts as playing until it is stopped, so the game's music logic
// behaves as it would with sound. Owned by the game; it must outlive the engine, which releases
// its sources as their objects go.
class MixerAudio final : public AudioOutput {
 public:
  // `musicAfterFrames`: music asked for during a frame starts once StartWaitingMusic says the
  // frame is on the screen (opening a stream takes milliseconds the first picture should not
  // wait for); it counts as playing meanwhile.
  MixerAudio(const Resources& resources, std::function<void(std::string_view)> log,
             bool musicAfterFrames = false);
  ~MixerAudio() override;

  void Play(std::uint32_t source, const std::string& clip, bool loop, bool muted) override;
  void Stop(std::uint32_t source) override;
  void SetMuted(std::uint32_t source, bool muted) override;
  [[nodiscard]] bool IsPlaying(std::uint32_t source) const override;
  void Release(std::uint32_t source) override;
  [[nodiscard]] bool HasClip(const std::string& clip) const override;
  // Nothing sounds: no effect and no music plays, or there is no audio device.
  [[nodiscard]] bool Silent() const;
  // Starts the music that waits for the frame to be shown (see the constructor).
  void StartWaitingMusic();
  [[nodiscard]] bool MusicWaiting() const { return waitingMusic_.has_value(); }

 private:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
  };
  struct MusicDeleter {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
  };
  struct WaitingMusic {
    std::uint32_t source = 0;
    std::string clip;
    bool muted = false;
  };
  struct Voice {
    int channel = -1;
    Mix_Chunk* chunk = nullptr;  // what this source last started on its channel
    bool silentLoop = false;
  };

  Voice& VoiceOf(std::uint32_t source);
  // The clip from `cache`, opened from its file with `open` on first use. A clip that fails to
  // open stays there as nullptr, so the failure is logged once.
  template <class Owned, class Open>
  typename Owned::pointer Opened(std::map<std::string, Owned, std::less<>>& cache,
                                 const std::string& clip, Open open);
  Mix_Chunk* Clip(const std::string& clip);
  Mix_Music* Music(const std::string& clip);
  void PlayMusic(std::uint32_t source, const std::string& clip, bool muted);
  void HaltMusicOf(std::uint32_t source);

  const Resources& resources_;
  std::function<void(std::string_view)> log_;
  bool subsystem_ = false;
  bool open_ = false;
  int channelCount_ = 0;
  std::vector<int> freeChannels_;
  std::unordered_map<std::uint32_t, Voice> voices_;
  std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>, std::less<>> clips_;
  std::map<std::string, std::unique_ptr<Mix_Music, MusicDeleter>, std::less<>> music_;
  std::uint32_t musicSource_ = 0;  // the source that holds the music stream; 0 for none
  bool musicAfterFrames_ = false;
  // The music that starts once the frame is shown; its source holds the stream meanwhile.
  std::optional<WaitingMusic> waitingMusic_;
};

}  // namespace homeward
