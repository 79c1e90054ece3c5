/*
 * Connects the names written in layouts to the C++ behaviour types, by entering each type in the
 * registry that the caller passes in.
 */
#include "app/behaviour_types.h"

#include "effects/menu_music_singleton.h"
#include "effects/particle_setup.h"
#include "effects/sound_singleton.h"
#include "match/game.h"
#include "match/token_button.h"
#include "screens/game_ui.h"
#include "screens/main_menu.h"
#include "screens/settings_menu.h"
#include "screens/store_notice_label.h"

namespace homeward {

void RegisterGameBehaviours(BehaviourRegistry& registry) {
  // Layouts refer to the string, not to the class: renaming a class is harmless as long as its
  // string stays as it is.
  registry.Register<MainMenu>("MainMenu");
  registry.Register<SettingsMenu>("SettingsMenu");
  registry.Register<MenuMusicSingleton>("MenuMusicSingleton");
  registry.Register<SoundSingleton>("SoundSingleton");
  registry.Register<Game>("Game");
  registry.Register<TokenButton>("TokenButton");
  registry.Register<GameUI>("GameUI");
  registry.Register<ParticleSetup>("ParticleSetup");
  registry.Register<StoreNoticeLabel>("StoreNoticeLabel");
}

}  // namespace homeward
