/*
 * Finds the Screen layer in the director's running scene, and uses that lookup to refit screens
 * after a resize and to turn grid points into window points. Only direct children of a scene are
 * searched, and the first match wins.
 */
#include "common/running_screen.h"

#include "common/screen.h"
#include "engine/director.h"
#include "engine/transition.h"

#include <array>

namespace pilo {

namespace {

Screen* screenOf(Scene* s)
{
    if (!s) {
        return nullptr;
    }
    for (const auto& c : s->children()) {
        if (auto* layer = dynamic_cast<Screen*>(c.get())) {
            return layer;
        }
    }
    return nullptr;
}

} // namespace

Screen* runningScreen()
{
    return screenOf(Director::instance().runningScene());
}

void refitScreensToWindow()
{
    Scene* running = Director::instance().runningScene();
    auto* fade = dynamic_cast<TransitionFade*>(running);
    const std::array<Scene*, 2> shown =
        fade ? std::array<Scene*, 2>{fade->outgoing(), fade->incoming()}
             : std::array<Scene*, 2>{running, nullptr};
    // Either slot can be null, the second when no fade runs; screenOf answers null for it and the
    // slot is passed over.
    for (Scene* s : shown) {
        if (Screen* screen = screenOf(s)) {
            screen->refitToWindow();
        }
    }
}

Vec2 runningScreenPoint(float x, float y)
{
    Screen* c = runningScreen();
    if (!c || !c->designNode) {
        return {x, y};
    }
    return c->designNode->convertToWorldSpace(c->base(x, y));
}

} // namespace pilo
