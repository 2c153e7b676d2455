/*
 * Turns a node from the rotation read at the start: a turn of 90 degrees begun at 30 stands at 75
 * halfway through.
 */
#include "engine/actions/rotate.h"

#include "engine/actions/action_util.h"
#include "engine/node.h"

namespace pilo {

Ref<RotateBy> RotateBy::create(float duration, float degrees)
{
    return Ref<RotateBy>(new RotateBy(action_util::sanitizeDuration(duration), degrees));
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->rotation();
}

void RotateBy::update(float t)
{
    if (!target_) {
        return;
    }
    target_->setRotation(start_ + degrees_ * t);
}

} // namespace pilo
