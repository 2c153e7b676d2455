#include "engine/engine_context.h"

#include "engine/assert.h"
#include "engine/device.h"
#include "engine/log.h"

#include <cstdlib>

namespace pilo {

// The one pointer through which the engine's objects are reached: set by the entry
// point's context for as long as it lives.
EngineContext* EngineContext::current_ = nullptr;

EngineContext::Current::Current(EngineContext* c) : context(c)
{
    PILO_ASSERT(current_ == nullptr, "a second engine context while one lives");
    current_ = c;
}

EngineContext::Current::~Current()
{
    if (current_ == context) {
        current_ = nullptr;
    }
}

EngineContext::EngineContext() : current_registration_(this), language(languageFromEnvironment()) {}

EngineContext::~EngineContext()
{
    // Scenes go while every cache their nodes may talk to is still here.
    director.dropScenes();
}

EngineContext& EngineContext::instance()
{
    if (!current_) {
        // Nothing of the engine can run without its objects: say which mistake it is.
        PILO_LOGE("engine", "no engine context: the program's entry point builds one first");
        std::abort();
    }
    return *current_;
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
