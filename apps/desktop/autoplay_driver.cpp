#include "autoplay_driver.h"

#include "common/game_status.h"
#include "common/running_screen.h"
#include "engine/director.h"
#include "play/play_layer.h"
#include "screens/menu_screen.h"

namespace pilo::desktop {
namespace {

constexpr int kFramesPerMove = 6; // watchable: about ten moves a second
constexpr int kResultPause = 150; // frames to look at a result panel before retrying

PlayLayer* runningPlay()
{
    return dynamic_cast<PlayLayer*>(autoplay::runningGame());
}

MainMenu* runningMenu()
{
    if (Director::instance().isTransitionRunning()) {
        return nullptr;
    }
    return dynamic_cast<MainMenu*>(runningScreen());
}

} // namespace

AutoplayDriver::AutoplayDriver(int stage)
    : stage_(stage),
      bot_({kFramesPerMove, [] {
                PlayLayer* p = runningPlay();
                return p && p->stageTimeTotal > 0 ? double(p->stageTimeLeft / p->stageTimeTotal)
                                                  : 1.0;
            }})
{
}

void AutoplayDriver::tick()
{
    if (PlayLayer* play = runningPlay()) {
        if (play->popupLayer && play->gameStatus->playEnded) {
            if (++idleFrames_ >= kResultPause && play->isAvailable) {
                idleFrames_ = 0;
                play->selDoRetry();
            }
            return;
        }
        idleFrames_ = 0;
        bot_.move(*play);
        return;
    }
    MainMenu* menu = runningMenu();
    if (!menu || !menu->isAvailable) {
        return;
    }
    if (stage_ > 0) {
        // Straight into the chosen stage, as the stage select would start it.
        GameStatus* st = GameStatus::sharedInstance();
        st->actionMode = true;
        st->stage = stage_;
        menu->goClassic();
    } else {
        menu->moveToClassicMode();
    }
}

} // namespace pilo::desktop
