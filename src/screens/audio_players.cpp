/*
 * Turns the stored music and sound settings into what the players do and the switch images show.
 * Everything that touches a player goes through PlayerSource, so a player that is gone is skipped
 * while the setting and the image still change. FlipSwitch stores the new state first, then
 * applies that one value to both player and image.
 */
#include "screens/audio_players.h"

#include "persistence/settings_keys.h"
#include "platform/game_object.h"

namespace homeward {

AudioSource* PlayerSource(const ObjectRef& player) {
  GameObject* object = player.TryGet();
  return object != nullptr ? object->audio() : nullptr;
}

void SwitchMusic(const ObjectRef& music, bool on) {
  AudioSource* source = PlayerSource(music);
  if (source == nullptr) return;
  if (on) {
    if (!source->IsPlaying()) source->Play();
    source->SetMuted(false);
  } else {
    source->Stop();
    source->SetMuted(true);
  }
}

void SwitchSound(const ObjectRef& sound, bool on) {
  AudioSource* source = PlayerSource(sound);
  if (source == nullptr) return;
  if (!on) source->Stop();
  source->SetMuted(!on);
}

void PlayClick(const ObjectRef& sound, const ClipName& clip) {
  AudioSource* source = PlayerSource(sound);
  if (source == nullptr) return;
  source->Stop();
  source->SetClip(clip.name);
  source->Play();
}

nlohmann::json PlayerJson(const ObjectRef& player) {
  const AudioSource* source = PlayerSource(player);
  if (source == nullptr) return nullptr;
  // The object can be used directly here, since a source was found only through a live object.
  return {{"object", player->Path()},
          {"clip", source->Clip()},
          {"playing", source->IsPlaying()},
          {"muted", source->Muted()}};
}

void ShowSwitch(const PreferenceStore& prefs, const AudioSwitch& audioSwitch) {
  // Without a value the image is left alone, so the layout's picture stays.
  if (std::optional<bool> on = SwitchImageOn(prefs, audioSwitch.key)) {
    audioSwitch.image->image()->SetSprite(*on ? audioSwitch.onSprite.name
                                              : audioSwitch.offSprite.name);
  }
}

void FlipSwitch(PreferenceStore& prefs, const AudioSwitch& audioSwitch) {
  const bool nowOn = ToggleSwitch(prefs, audioSwitch.key);
  // Any key other than the music key is handled as sound.
  if (audioSwitch.key == kMusicKey) {
    SwitchMusic(audioSwitch.player, nowOn);
  } else {
    SwitchSound(audioSwitch.player, nowOn);
  }
  audioSwitch.image->image()->SetSprite(nowOn ? audioSwitch.onSprite.name
                                              : audioSwitch.offSprite.name);
}

}  // namespace homeward
