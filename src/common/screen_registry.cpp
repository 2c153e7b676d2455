/*
 * Keeps one builder per screen id in the game's context, so a screen can be built from its id
 * alone.
 */
#include "common/screen_registry.h"

#include "common/game_context.h"
#include "engine/log.h"

#include <array>

namespace pilo {
namespace {
ScreenBuilders& builders()
{
    return GameContext::instance().screens;
}
} // namespace

void registerScreen(ScreenId id, SceneBuilder builder)
{
    builders()[size_t(id)] = std::move(builder);
}

Ref<Scene> buildScreen(ScreenId id)
{
    const auto& b = builders()[size_t(id)];
    // Calling an empty std::function throws, so an unregistered id gives null instead.
    Ref<Scene> scene = b ? b() : nullptr;
    if (!scene) {
        PILO_LOGE("routes", "screen %d could not be built", int(id));
    }
    return scene;
}

} // namespace pilo
