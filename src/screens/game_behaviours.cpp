/*
 * Fills a registry with the factories that build the game's behaviours by type name. Both public
 * functions go through Register, one with empty online services and one with the host's, so the
 * two tables hold the same names. Register also hands over the text ids to be checked and the
 * preference key to be kept secret.
 */
#include "screens/game_behaviours.h"

#include "effects/menu_music_singleton.h"
#include "effects/particle_setup.h"
#include "effects/sound_singleton.h"
#include "localization/localization_manager.h"
#include "match/game.h"
#include "match/token_button.h"
#include "persistence/online_keys.h"
#include "screens/first_throw_hint.h"
#include "screens/game_ui.h"
#include "screens/main_menu.h"
#include "screens/online_menu.h"
#include "screens/rules_book.h"
#include "screens/setting_choice.h"
#include "screens/settings_menu.h"
#include "screens/shown_text_ids.h"
#include "screens/store_notice_label.h"

namespace homeward {

namespace {

void Register(BehaviourRegistry& registry, const OnlineServices& online) {
  // The factories can run after this call has returned, so they capture the pointer and the
  // services by value; a captured reference to `online` could dangle.
  net::RoomClient* room = online.room;
  registry.Register(std::string(MainMenu::kTypeName),
                    [room] { return std::make_unique<MainMenu>(room); });
  registry.Register(std::string(OnlineMenu::kTypeName),
                    [online] { return std::make_unique<OnlineMenu>(online); });
  registry.Register<SettingsMenu>();
  registry.Register<SettingChoice>();
  registry.Register<MenuMusicSingleton>();
  registry.Register<SoundSingleton>();
  registry.Register(std::string(Game::kTypeName), [room] { return std::make_unique<Game>(room); });
  registry.Register<TokenButton>();
  registry.Register<GameUI>();
  registry.Register<RulesBook>();
  registry.Register<ParticleSetup>();
  registry.Register<StoreNoticeLabel>();
  registry.Register<FirstThrowHint>();
  registry.RequireTexts({TextIdsShownByCode(), LocalizationManager::CheckTextIds});
  registry.KeepPreferenceSecret(std::string(kOnlineSeedKey));
}

}  // namespace

void RegisterGameBehaviours(BehaviourRegistry& registry) {
  Register(registry, {});
}

std::function<void(BehaviourRegistry&)> GameBehavioursOnline(OnlineServices online) {
  // The returned function owns its copy of the services and passes it on by const reference, so it
  // can fill more than one registry.
  return [online = std::move(online)](BehaviourRegistry& registry) { Register(registry, online); };
}

}  // namespace homeward
