#include "common/game_context.h"

#include "engine/director.h"
#include "engine/engine_context.h"

namespace pilo {

GameContext::GameContext() : current_(this) {}

GameContext::~GameContext()
{
    // Screens reach the status and the host as they go: the scenes, and the call-backs
    // that hold screens, go first, while the rest is still here.
    if (EngineContext::exists()) {
        Director::instance().dropScenes();
    }
    clearPendingCallbacks();
    hostServices.services.reset();
}

void GameContext::reset()
{
    clearPendingCallbacks();
    hostServices.services.reset();
    status.resetToDefaults();
    util = KpUtil{};
    menuPlayingTimes = 0;
}

} // namespace pilo
