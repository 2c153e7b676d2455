/*
 * Fades by blending from the opacity the node has at the start to a fixed end value; FadeIn and
 * FadeOut only choose that end.
 */
#include "engine/actions/fade.h"

#include "engine/actions/action_util.h"
#include "engine/node.h"

#include <algorithm>
#include <cmath>

namespace pilo {

Ref<FadeTo> FadeTo::create(float duration, uint8_t opacity)
{
    return Ref<FadeTo>(new FadeTo(action_util::sanitizeDuration(duration), opacity));
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->opacity();
}

void FadeTo::update(float t)
{
    if (!target_) {
        return;
    }
    const float value = action_util::lerp(start_, end_, t);
    // An outer curve may pass t outside 0..1, so the value is clamped to the byte range before the
    // cast.
    target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f))));
}

Ref<FadeIn> FadeIn::create(float duration)
{
    return Ref<FadeIn>(new FadeIn(action_util::sanitizeDuration(duration)));
}

Ref<FadeOut> FadeOut::create(float duration)
{
    return Ref<FadeOut>(new FadeOut(action_util::sanitizeDuration(duration)));
}

} // namespace pilo
