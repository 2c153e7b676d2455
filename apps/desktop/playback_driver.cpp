/*
 * Polled each tick until the main menu can be left, then copies the replay header into the shared
 * game status and settings and starts the game once, by the route its entry flags name.
 */
#include "playback_driver.h"

#include "common/game_status.h"
#include "common/running_screen.h"
#include "common/screen_registry.h"
#include "common/settings_keys.h"
#include "engine/director.h"
#include "engine/resources/settings_store.h"
#include "screens/menu_screen.h"

namespace pilo::desktop {

void PlaybackDriver::tick()
{
    // A running transition means the menu is still coming in or going out, so the attempt waits
    // for a later tick.
    if (entered_ || Director::instance().isTransitionRunning()) {
        return;
    }
    auto* menu = dynamic_cast<MainMenu*>(runningScreen());
    if (!menu || !menu->router().isAvailable()) {
        return;
    }
    GameStatus* st = GameStatus::sharedInstance();
    st->actionMode = header_.actionMode;
    st->stage = header_.stage;
    st->startLevel = header_.startLevel;
    st->startScore = header_.startScore;
    st->startLines = header_.startLines;
    st->forecastOn = header_.forecastOn;
    st->gestureOn = header_.gestureOn;
    // The replay runs in a folder of its own, so this setting stays there.
    SettingsStore::instance().setIntegerForKey(keys::kJoystickType, header_.joystickType);
    // Latched before the game is entered, so later ticks return at once.
    entered_ = true;
    // Without the fade flag the scene is swapped directly and kEntryInsideTick is not looked at;
    // with it, that flag chooses between the two menu routes.
    if (!(header_.entry & replay::kEntryFade)) {
        if (auto scene = buildScreen(ScreenId::Play)) {
            Director::instance().replaceScene(scene);
        }
    } else if (header_.entry & replay::kEntryInsideTick) {
        menu->moveToClassicMode(); // through the host's call-back, as the menu's button
    } else {
        menu->router().goClassic();
    }
}

} // namespace pilo::desktop
