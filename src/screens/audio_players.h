#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/behaviour.h"
#include "platform/object_ref.h"

namespace homeward {

class AudioSource;
class PreferenceStore;

// What every screen does with the surviving "Music" and "Sound" players. Each takes the player's
// object and does nothing once that object is gone (the music player ends when a match starts).

// The player's audio source; nothing once the player is gone.
[[nodiscard]] AudioSource* PlayerSource(const ObjectRef& player);
// On: plays unless it already plays, so music coming from another screen goes on without a
// restart, and unmutes. Off: stops and mutes.
void SwitchMusic(const ObjectRef& music, bool on);
// On: unmutes. Off: stops and mutes, so that later clicks stay silent.
void SwitchSound(const ObjectRef& sound, bool on);
// The click of a button: the sound player drops what it plays and plays the click.
void PlayClick(const ObjectRef& sound, const ClipName& clip);
// The player's state for a screen's dump; null once it is gone.
[[nodiscard]] nlohmann::json PlayerJson(const ObjectRef& player);

// A music or sound switch of a screen ("music" or "sound"): its player, and its image with the
// picture of each state.
struct AudioSwitch {
  std::string_view key;
  const ObjectRef& player;
  const ObjectRef& image;
  const SpriteName& onSprite;
  const SpriteName& offSprite;
};
// The switch's image as the store has it when a screen opens; a switch never used keeps the
// layout's picture.
void ShowSwitch(const PreferenceStore& prefs, const AudioSwitch& audioSwitch);
// A tap on the switch: turns the stored setting over, switches the player and shows the new
// state.
void FlipSwitch(PreferenceStore& prefs, const AudioSwitch& audioSwitch);

}  // namespace homeward
