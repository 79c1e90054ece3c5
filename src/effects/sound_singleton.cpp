#include "effects/sound_singleton.h"

#include "platform/engine.h"

namespace homeward {

BehaviourRef<SoundSingleton> SoundSingleton::Instance;

SoundSingleton::~SoundSingleton() {
  // The object leaves the registry before its behaviours go, so by now a handle to this player
  // reads as gone.
  if (!Instance || Instance.Get() == this) Instance = {};
}

void SoundSingleton::Awake() {
  if (Instance) {
    engine().Destroy(gameObject().Ref());
    return;
  }
  Instance = BehaviourRef<SoundSingleton>(gameObject().Ref(), this);
  engine().DontDestroyOnLoad(gameObject());
}

}  // namespace homeward
