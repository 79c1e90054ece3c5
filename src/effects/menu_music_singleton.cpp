#include "effects/menu_music_singleton.h"

#include "platform/engine.h"

namespace homeward {

BehaviourRef<MenuMusicSingleton> MenuMusicSingleton::Instance;

MenuMusicSingleton::~MenuMusicSingleton() {
  // The object leaves the registry before its behaviours go, so by now a handle to this player
  // reads as gone.
  if (!Instance || Instance.Get() == this) Instance = {};
}

void MenuMusicSingleton::Awake() {
  if (Instance) {
    engine().Destroy(gameObject().Ref());
    return;
  }
  Instance = BehaviourRef<MenuMusicSingleton>(gameObject().Ref(), this);
  engine().DontDestroyOnLoad(gameObject());
}

}  // namespace homeward
