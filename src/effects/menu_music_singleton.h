#pragma once

#include "effects/surviving_player.h"

namespace homeward {

// Sits on the "Music" object so that the menu music plays on without a break between the main
// menu and the settings screen. The main menu destroys the player when a match starts; the
// next main menu's copy then takes over.
class MenuMusicSingleton final : public SurvivingPlayer<MenuMusicSingleton> {
 public:
  static constexpr std::string_view kTypeName = "MenuMusicSingleton";
  [[nodiscard]] std::string_view TypeName() const override { return kTypeName; }
};

}  // namespace homeward
