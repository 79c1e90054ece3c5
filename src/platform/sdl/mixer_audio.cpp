/*
 * Maps each source number to a Voice, whose mixer channel is assigned on first use and returned by
 * Release. Play sends a loop to the single music stream, at once or by way of waitingMusic_ until
 * StartWaitingMusic is called, and everything else to the source's own channel. musicSource_ names
 * the stream's holder, so stopping, muting or releasing another source leaves the music alone.
 * Opened files stay cached until the destructor. When open_ is false the mixer is not called and
 * only silentLoop is tracked.
 */
#include "platform/sdl/mixer_audio.h"

#include <SDL.h>

namespace homeward {

namespace {

// Channels are added in steps, as the first sources of a screen start one after another.
constexpr int kChannelStep = 8;
// A little under 25 ms of latency at 44.1 kHz: taps and dice sound at once.
constexpr int kBufferFrames = 1024;

}  // namespace

MixerAudio::MixerAudio(const Resources& resources, std::function<void(std::string_view)> log,
                       bool musicAfterFrames)
    : resources_(resources), log_(std::move(log)), musicAfterFrames_(musicAfterFrames) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_(std::string("audio: no audio device (") + SDL_GetError() + "); the game runs silent");
    return;
  }
  // Tracked apart from open_, because the subsystem can be up while the mixer failed to open; the
  // destructor undoes each on its own.
  subsystem_ = true;
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
    // The audio subsystem stays up until the game ends: quitting it joins SDL's device-watching
    // thread, which can take a tenth of a second, and that would hold back the first frame.
    log_(std::string("audio: no audio device (") + Mix_GetError() + "); the game runs silent");
    Mix_Quit();
    return;
  }
  open_ = true;
  channelCount_ = Mix_AllocateChannels(-1);
  // Pushed from the highest down, so that taking from the back hands out the lowest first: with 8
  // channels the list is 7 to 0 and the first source gets channel 0.
  for (int channel = channelCount_ - 1; channel >= 0; --channel) freeChannels_.push_back(channel);
}

MixerAudio::~MixerAudio() {
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // Freed here while the mixer is still open; the maps' own destructors would run only after
    // Mix_CloseAudio and Mix_Quit.
    clips_.clear();
    music_.clear();
    Mix_CloseAudio();
    Mix_Quit();
  }
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerAudio::Voice& MixerAudio::VoiceOf(std::uint32_t source) {
  Voice& voice = voices_[source];
  // Without a device the entry is still made, with channel -1, so that Play has somewhere to keep
  // silentLoop.
  if (voice.channel >= 0 || !open_) return voice;
  if (freeChannels_.empty()) {
    const int grown = Mix_AllocateChannels(channelCount_ + kChannelStep);
    // Only the new numbers are added: growing from 8 to 16 pushes 15 down to 8, and 8 is handed
    // out next.
    for (int channel = grown - 1; channel >= channelCount_; --channel) {
      freeChannels_.push_back(channel);
    }
    channelCount_ = grown;
  }
  voice.channel = freeChannels_.back();
  freeChannels_.pop_back();
  return voice;
}

template <class Owned, class Open>
typename Owned::pointer MixerAudio::Opened(std::map<std::string, Owned, std::less<>>& cache,
                                           const std::string& clip, Open open) {
  if (auto found = cache.find(clip); found != cache.end()) return found->second.get();
  Owned opened;
  if (std::optional<std::filesystem::path> file = resources_.Find("audio/" + clip + ".ogg")) {
    opened.reset(open(file->c_str()));
    if (!opened) log_("audio: cannot open " + file->string() + ": " + Mix_GetError());
  } else {
    log_("audio: no clip " + clip + " in " + (resources_.Root() / "audio").string());
  }
  return cache.emplace(clip, std::move(opened)).first->second.get();
}

Mix_Chunk* MixerAudio::Clip(const std::string& clip) {
  return Opened(clips_, clip, [](const char* file) { return Mix_LoadWAV(file); });
}

Mix_Music* MixerAudio::Music(const std::string& clip) {
  return Opened(music_, clip, Mix_LoadMUS);
}

void MixerAudio::PlayMusic(std::uint32_t source, const std::string& clip, bool muted) {
  Mix_Music* music = Music(clip);
  if (music == nullptr) return;
  // Set before the start, so muted music is not heard even briefly.
  Mix_VolumeMusic(muted ? 0 : MIX_MAX_VOLUME);
  if (Mix_PlayMusic(music, -1) < 0) {
    log_("audio: cannot play " + clip + ": " + Mix_GetError());
    return;
  }
  musicSource_ = source;
}

void MixerAudio::HaltMusicOf(std::uint32_t source) {
  if (source != musicSource_) return;
  Mix_HaltMusic();
  musicSource_ = 0;
  waitingMusic_.reset();
}

void MixerAudio::StartWaitingMusic() {
  if (!waitingMusic_) return;
  const WaitingMusic waiting = std::move(*waitingMusic_);
  waitingMusic_.reset();
  // The claim Play made is dropped first. If the clip cannot be opened, PlayMusic returns before
  // setting it again, and the source stops counting as playing.
  musicSource_ = 0;
  PlayMusic(waiting.source, waiting.clip, waiting.muted);
}

void MixerAudio::Play(std::uint32_t source, const std::string& clip, bool loop, bool muted) {
  Voice& voice = VoiceOf(source);
  if (!open_) {
    voice.silentLoop = loop && !clip.empty();
    return;
  }
  // Whatever this source had going ends first, effect or music, so it never has both. An empty
  // clip therefore acts as a stop.
  Mix_HaltChannel(voice.channel);
  HaltMusicOf(source);
  voice.chunk = nullptr;
  if (clip.empty()) return;
  if (loop && musicAfterFrames_) {
    // The stream another source held goes now, as it would when this one started.
    Mix_HaltMusic();
    // Replaces music already waiting, so only the last loop asked for during a frame starts.
    waitingMusic_ = WaitingMusic{source, clip, muted};
    musicSource_ = source;
    return;
  }
  if (loop) {
    PlayMusic(source, clip, muted);
    return;
  }
  voice.chunk = Clip(clip);
  if (voice.chunk == nullptr) return;
  Mix_Volume(voice.channel, muted ? 0 : MIX_MAX_VOLUME);
  if (Mix_PlayChannel(voice.channel, voice.chunk, loop ? -1 : 0) < 0) {
    log_("audio: cannot play " + clip + ": " + Mix_GetError());
    voice.chunk = nullptr;
  }
}

void MixerAudio::Stop(std::uint32_t source) {
  auto found = voices_.find(source);
  if (found == voices_.end()) return;
  Voice& voice = found->second;
  voice.silentLoop = false;
  if (open_ && voice.channel >= 0) Mix_HaltChannel(voice.channel);
  if (open_) HaltMusicOf(source);
  voice.chunk = nullptr;
}

void MixerAudio::SetMuted(std::uint32_t source, bool muted) {
  auto found = voices_.find(source);
  if (!open_ || found == voices_.end() || found->second.channel < 0) return;
  Mix_Volume(found->second.channel, muted ? 0 : MIX_MAX_VOLUME);
  // The mixer has one volume for all music, so only the stream's holder may change it. For waiting
  // music the wish is stored, and PlayMusic applies it at the start.
  if (source != musicSource_) return;
  if (waitingMusic_) {
    waitingMusic_->muted = muted;
  } else {
    Mix_VolumeMusic(muted ? 0 : MIX_MAX_VOLUME);
  }
}

bool MixerAudio::IsPlaying(std::uint32_t source) const {
  auto found = voices_.find(source);
  if (found == voices_.end()) return false;
  const Voice& voice = found->second;
  if (!open_) return voice.silentLoop;
  if (source == musicSource_) return waitingMusic_.has_value() || Mix_PlayingMusic() != 0;
  // Mix_GetChunk still returns the last chunk after it has finished, so the channel must also be
  // playing.
  return voice.chunk != nullptr && Mix_Playing(voice.channel) != 0 &&
         Mix_GetChunk(voice.channel) == voice.chunk;
}

void MixerAudio::Release(std::uint32_t source) {
  auto found = voices_.find(source);
  if (found == voices_.end()) return;
  if (open_ && found->second.channel >= 0) {
    Mix_HaltChannel(found->second.channel);
    // Halted before it goes back on the list, so the next source to take this channel finds it
    // quiet.
    freeChannels_.push_back(found->second.channel);
  }
  if (open_) HaltMusicOf(source);
  voices_.erase(found);
}

bool MixerAudio::Silent() const {
  return !open_ || (Mix_Playing(-1) == 0 && Mix_PlayingMusic() == 0 && !waitingMusic_);
}

bool MixerAudio::HasClip(const std::string& clip) const {
  return !clip.empty() && resources_.Find("audio/" + clip + ".ogg").has_value();
}

}  // namespace homeward
