/*
 * Links each ScreenId to the static function that makes its scene. Only function addresses are
 * handed over, so registering builds no screen; a new screen needs its own line here before a
 * route can lead to it.
 */
#include "screens/screen_routes.h"

#include "common/screen_registry.h"
#include "play/play_layer.h"
#include "screens/best_scores_screen.h"
#include "screens/help_screen.h"
#include "screens/key_settings_screen.h"
#include "screens/menu_screen.h"
#include "screens/options_screen.h"
#include "screens/splash.h"
#include "screens/stage_select.h"

namespace pilo {

void registerAllScreens()
{
    registerScreen(ScreenId::Splash, &Splash::scene);
    registerScreen(ScreenId::Menu, &MainMenu::scene);
    registerScreen(ScreenId::Play, &PlayLayer::scene);
    registerScreen(ScreenId::StageSelect, &StageSelect::scene);
    registerScreen(ScreenId::Help, &Help::scene);
    registerScreen(ScreenId::Option, &OptionsScreen::scene);
    registerScreen(ScreenId::KeySettings, &KeySettings::scene);
    registerScreen(ScreenId::BestScores, &BestScores::scene);
}

} // namespace pilo
