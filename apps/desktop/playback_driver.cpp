/*
 * Waits for the main menu, then puts the recorded starting state into GameStatus and enters play
 * by the recorded route. Ticks do nothing while a transition runs or the menu isn't available, and
 * nothing again once entered_ is set.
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
    if (entered_ || Director::instance().isTransitionRunning()) {
        return;
    }
    auto* menu = dynamic_cast<MainMenu*>(runningScreen());
    if (!menu || !menu->isAvailable) {
        return;
    }
    // The status is filled in before any route is taken, so the recorded values are in place when
    // the play screen is built.
    GameStatus* st = GameStatus::sharedInstance();
    st->actionMode = header_.actionMode;
    st->stage = header_.stage;
    st->level = header_.startLevel;
    st->score = header_.startScore;
    st->lines = header_.startLines;
    st->forecastOn = header_.forecastOn;
    st->gestureOn = header_.gestureOn;
    st->paused = false;
    st->blockType = header_.startBlockType;
    st->playing = header_.startFlags & replay::kStartPlaying;
    st->playEnded = header_.startFlags & replay::kStartPlayEnded;
    st->waitingStart = header_.startFlags & replay::kStartWaiting;
    // The replay runs in a folder of its own, so this setting stays there.
    SettingsStore::instance().setIntegerForKey(keys::kJoystickType, header_.joystickType);
    // Set before the route is tried, so the entry is attempted only once, even if buildScreen
    // returns null.
    entered_ = true;
    // Without the fade flag the scene is swapped directly, and kEntryInsideTick matters only when
    // the fade flag is set.
    if (!(header_.entry & replay::kEntryFade)) {
        if (auto scene = buildScreen(ScreenId::Play)) {
            Director::instance().replaceScene(scene);
        }
    } else if (header_.entry & replay::kEntryInsideTick) {
        menu->moveToClassicMode(); // through the host's call-back, as the menu's button
    } else {
        menu->goClassic();
    }
}

} // namespace pilo::desktop
