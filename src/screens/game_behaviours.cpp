#include "screens/game_behaviours.h"

#include "effects/menu_music_singleton.h"
#include "effects/particle_setup.h"
#include "effects/sound_singleton.h"
#include "localization/localization_manager.h"
#include "match/game.h"
#include "match/token_button.h"
#include "screens/first_throw_hint.h"
#include "screens/game_ui.h"
#include "screens/main_menu.h"
#include "screens/rules_book.h"
#include "screens/setting_choice.h"
#include "screens/settings_menu.h"
#include "screens/shown_text_ids.h"
#include "screens/store_notice_label.h"

namespace homeward {

void RegisterGameBehaviours(BehaviourRegistry& registry) {
  registry.Register<MainMenu>();
  registry.Register<SettingsMenu>();
  registry.Register<SettingChoice>();
  registry.Register<MenuMusicSingleton>();
  registry.Register<SoundSingleton>();
  registry.Register<Game>();
  registry.Register<TokenButton>();
  registry.Register<GameUI>();
  registry.Register<RulesBook>();
  registry.Register<ParticleSetup>();
  registry.Register<StoreNoticeLabel>();
  registry.Register<FirstThrowHint>();
  registry.RequireTexts({TextIdsShownByCode(), LocalizationManager::CheckTextIds});
}

}  // namespace homeward
