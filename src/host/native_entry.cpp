#include "host/native_entry.h"

#include "common/game_status.h"
#include "common/host_services.h"
#include "common/running_screen.h"
#include "common/screen.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "host/back_to_menu.h"
#include "play/play_layer.h"

namespace pilo {

PlayLayer* runningPlayLayer()
{
    Scene* scene = Director::instance().runningScene();
    return scene ? dynamic_cast<PlayLayer*>(scene->getChildByTag(PlayLayer::kSceneTag)) : nullptr;
}

int nativeGetGameStatus()
{
    return gameStatusCode(*GameStatus::sharedInstance());
}

void nativeShowPausePopup()
{
    if (PlayLayer* game = runningPlayLayer()) {
        game->panels().selPauseMenu();
    }
}

bool backGoesToGame()
{
    Screen* screen = runningScreen();
    return dynamic_cast<PlayLayer*>(screen) || backReturnsToMenu(screen);
}

void nativeBackPressed()
{
    Screen* screen = runningScreen();
    if (auto* play = dynamic_cast<PlayLayer*>(screen)) {
        if (play->state().paused) {
            play->panels().selDoResume();
        } else if (play->state().playEnded) {
            play->panels().selQuitGame();
        } else {
            play->panels().selPauseMenu();
        }
    } else {
        returnToMenu(screen);
    }
}

namespace {

// Handles are handed out within 32 bits. A value with high bits set is refused rather
// than cut down to its low bits: no host passes one on, and cutting would let garbage
// answer a live request. The value is checked against the handles handed out, never
// taken for an address.
bool fitsAHandle(int64_t value)
{
    if ((uint64_t(value) >> 32) != 0) {
        PILO_LOGW("host", "call-back handle %lld has high bits set; refused", (long long)value);
        return false;
    }
    return true;
}

} // namespace

void nativeCallback(int64_t value)
{
    if (fitsAHandle(value)) {
        runPendingCallback(value);
    }
}

bool callbackWorthQueueing(int64_t value)
{
    return fitsAHandle(value) && checkPendingCallback(value);
}

} // namespace pilo
