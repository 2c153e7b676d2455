/*
 * Blends the x and y scale separately from the values read at the start, either to fixed end
 * factors or to the start values times a factor.
 */
#include "engine/actions/scale.h"

#include "engine/actions/action_util.h"
#include "engine/node.h"

namespace pilo {

Ref<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY)
{
    return Ref<ScaleTo>(new ScaleTo(action_util::sanitizeDuration(duration), scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Read here and not in create(), so that in a sequence the action begins from the scale the
    // previous part left.
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

void ScaleTo::update(float t)
{
    if (!target_) {
        return;
    }
    target_->setScaleX(action_util::lerp(startX_, endX_, t));
    target_->setScaleY(action_util::lerp(startY_, endY_, t));
}

Ref<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY)
{
    return Ref<ScaleBy>(new ScaleBy(action_util::sanitizeDuration(duration), factorX, factorY));
}

void ScaleBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

void ScaleBy::update(float t)
{
    if (!target_) {
        return;
    }
    // A start of 1.5 and a factor of 2 end at 3, with 2.25 halfway.
    target_->setScaleX(action_util::lerp(startX_, startX_ * factorX_, t));
    target_->setScaleY(action_util::lerp(startY_, startY_ * factorY_, t));
}

} // namespace pilo
