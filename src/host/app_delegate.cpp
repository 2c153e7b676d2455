#include "host/app_delegate.h"

#include "common/game_status.h"
#include "common/promotion/promotion_client.h"
#include "common/screen_registry.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/log.h"
#include "host/native_entry.h"
#include "play/play_layer.h"
#include "screens/screen_routes.h"

namespace pilo {

bool AppDelegate::applicationDidFinishLaunching()
{
    auto& director = Director::instance();
    director.setAnimationInterval(kFrameInterval);
    registerAllScreens();
    Ref<Scene> splash = buildScreen(ScreenId::Splash);
    if (!splash) {
        // Nothing to show; the engine still runs so the host's calls stay answered.
        PILO_LOGE("host", "the splash could not be built");
        return true;
    }
    director.runWithScene(splash);
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    PlayLayer* game = runningPlayLayer();
    if (game && game->state().playing) {
        // The pause panel pauses the director itself.
        if (!game->state().paused) {
            game->panels().selPauseMenu();
        }
    } else {
        Director::instance().pause();
    }
    AudioEngine::instance().pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground()
{
    const GameStatus* status = GameStatus::sharedInstance();
    // The play scene built last: during a fade into play it is not yet the running one.
    const GameState* play = status->play;
    if (!play || (!play->playing && !play->paused)) {
        Director::instance().resume();
    }
    if (status->bgMusicOn) {
        AudioEngine::instance().resumeBackgroundMusic();
    }
}

} // namespace pilo
