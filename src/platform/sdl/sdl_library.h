#pragma once

namespace homeward {

// SDL itself, initialised for as long as this lives. The subsystems are started by what needs
// them: the video below, the audio by the mixer.
class SdlLibrary {
 public:
  SdlLibrary();
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;
  ~SdlLibrary();
};

// The display connection. Throws StartupError when there is no display to show the game on.
class VideoSubsystem {
 public:
  VideoSubsystem();
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
  ~VideoSubsystem();
};

}  // namespace homeward
