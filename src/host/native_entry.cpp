#include "host/native_entry.h"

#include "common/game_status.h"
#include "common/host_services.h"
#include "core/game.h"
#include "engine/director.h"
#include "engine/scene.h"

namespace pilo {

Game* runningPlayLayer()
{
    Scene* scene = Director::instance().runningScene();
    return scene ? dynamic_cast<Game*>(scene->getChildByTag(Game::kSceneTag)) : nullptr;
}

int nativeGetGameStatus()
{
    return gameStatusCode(*GameStatus::sharedInstance());
}

void nativeShowPausePopup()
{
    if (Game* game = runningPlayLayer()) {
        game->selPauseMenu();
    }
}

void nativeCallback(int64_t handle)
{
    // The handle is checked against the ones handed out, never taken for an address.
    runPendingCallback(handle);
}

} // namespace pilo
