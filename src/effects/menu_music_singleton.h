#pragma once

#include "platform/behaviour.h"

namespace homeward {

// Sits on the "Music" object so that the menu music plays on without a break between the main
// menu and the settings screen: the first player survives screen loads and every later copy
// that a screen brings in its layout removes itself. The main menu destroys the player when a
// match starts; the next main menu's copy then takes over.
class MenuMusicSingleton final : public Behaviour {
 public:
  // The live music player. It is cleared when that player is destroyed, so it can never point
  // into an engine that has gone.
  static BehaviourRef<MenuMusicSingleton> Instance;

  ~MenuMusicSingleton() override;

  [[nodiscard]] std::string_view TypeName() const override { return "MenuMusicSingleton"; }
  void Awake() override;
};

}  // namespace homeward
