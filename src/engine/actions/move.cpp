/*
 * Moves a node in a straight line, either to a fixed position or by a fixed offset, from the
 * position read in startWithTarget().
 */
#include "engine/actions/move.h"

#include "engine/actions/action_util.h"
#include "engine/node.h"

namespace pilo {

Ref<MoveTo> MoveTo::create(float duration, Vec2 position)
{
    return Ref<MoveTo>(new MoveTo(action_util::sanitizeDuration(duration), position));
}

void MoveTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->position();
}

void MoveTo::update(float t)
{
    if (!target_) {
        return;
    }
    target_->setPosition(action_util::lerp(start_.x, end_.x, t),
                         action_util::lerp(start_.y, end_.y, t));
}

Ref<MoveBy> MoveBy::create(float duration, Vec2 delta)
{
    return Ref<MoveBy>(new MoveBy(action_util::sanitizeDuration(duration), delta));
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->position();
}

void MoveBy::update(float t)
{
    if (!target_) {
        return;
    }
    // Worked out from the start, not added to the current position, so rounding errors do not pile
    // up and a position set by other code during the move is overwritten.
    target_->setPosition(start_ + delta_ * t);
}

} // namespace pilo
