#pragma once

#include "platform/behaviour.h"
#include "platform/engine.h"

namespace homeward {

// What the music player, the sound player and the store's notice line share: the first of a
// kind survives every screen load, and every later copy that a screen brings in its layout
// removes itself. `Player` is the concrete component, so that each kind keeps an instance of
// its own.
template <class Player>
class SurvivingPlayer : public Behaviour {
 public:
  // The live player of this kind. It is cleared when that player is destroyed, so it can never
  // point into an engine that has gone.
  static inline BehaviourRef<Player> Instance;

  ~SurvivingPlayer() override {
    // The object leaves the registry before its behaviours go, so by now a handle to this
    // player reads as gone.
    if (!Instance || Instance.Get() == this) Instance = {};
  }

  void Awake() override {
    if (Instance) {
      engine().Destroy(gameObject().Ref());
      return;
    }
    Instance = BehaviourRef<Player>(gameObject().Ref(), static_cast<Player*>(this));
    engine().DontDestroyOnLoad(gameObject());
  }
};

}  // namespace homeward
