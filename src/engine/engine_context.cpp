#include "engine/engine_context.h"

#include "engine/device.h"

namespace pilo {

EngineContext::EngineContext() : current_(this), language(languageFromEnvironment()) {}

EngineContext::~EngineContext()
{
    // Scenes go while every cache their nodes may talk to is still here.
    director.dropScenes();
}

void EngineContext::reset()
{
    director.reset();
    // What the last scene left behind: deferred removals, dead timers.
    director.mainLoop(0);
    director.reset();
    settings.close();
    frames.removeAll();
    textures.removeAll();
    notifications.removeAll();
    audio.setBackend(nullptr);
    audio.clearHistory();
}

} // namespace pilo
