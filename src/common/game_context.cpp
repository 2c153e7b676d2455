#include "common/game_context.h"

#include "engine/assert.h"
#include "engine/director.h"
#include "engine/engine_context.h"
#include "engine/log.h"

#include <cstdlib>

namespace pilo {

GameContext* GameContext::current_ = nullptr;

GameContext::Current::Current(GameContext* c) : context(c)
{
    PILO_ASSERT(current_ == nullptr, "a second game context while one lives");
    current_ = c;
}

GameContext::Current::~Current()
{
    if (current_ == context) {
        current_ = nullptr;
    }
}

GameContext::GameContext() : current_registration_(this) {}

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

GameContext& GameContext::instance()
{
    if (!current_) {
        PILO_LOGE("game", "no game context: the program's entry point builds one first");
        std::abort();
    }
    return *current_;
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
