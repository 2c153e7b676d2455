#include "common/running_screen.h"

#include "common/common.h"
#include "engine/director.h"

namespace pilo {

Common* runningScreen()
{
    Scene* s = Director::instance().runningScene();
    if (!s) {
        return nullptr;
    }
    for (const auto& c : s->children()) {
        if (auto* layer = dynamic_cast<Common*>(c.get())) {
            return layer;
        }
    }
    return nullptr;
}

Vec2 runningScreenPoint(float x, float y)
{
    Common* c = runningScreen();
    if (!c || !c->designNode) {
        return {x, y};
    }
    return c->designNode->convertToWorldSpace({x * c->factorX, y * c->factorY});
}

} // namespace pilo
