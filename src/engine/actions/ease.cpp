#include "engine/actions/ease.h"

#include "engine/log.h"

#include <algorithm>
#include <cmath>

namespace pilo {

float bounceOut(float t)
{
    if (t <= 0) {
        return 0;
    }
    if (t >= 1) {
        return 1;
    }
    // Four parabolas of the same curvature; the first reaches 1 at 1/2.75, each
    // later one peaks at 1 and dips to 0.75, 0.9375 and 0.984375 at its edges.
    constexpr float k = 7.5625f;
    constexpr float w = 2.75f;
    if (t < 1 / w) {
        return k * t * t;
    }
    if (t < 2 / w) {
        t -= 1.5f / w;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / w) {
        t -= 2.25f / w;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / w;
    return k * t * t + 0.984375f;
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop()
{
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t)
{
    inner_->update(ease(t));
}

Ref<EaseBounceOut> EaseBounceOut::create(const Ref<ActionInterval>& action)
{
    if (!action) {
        PILO_LOGE("actions", "EaseBounceOut of a null action");
        return nullptr;
    }
    return Ref<EaseBounceOut>(new EaseBounceOut(action));
}

Ref<EaseSteps> EaseSteps::create(const Ref<ActionInterval>& action, int steps)
{
    if (!action) {
        PILO_LOGE("actions", "EaseSteps of a null action");
        return nullptr;
    }
    return Ref<EaseSteps>(new EaseSteps(action, std::max(steps, 1)));
}

float EaseSteps::ease(float t) const
{
    if (t >= 1) {
        return 1;
    }
    if (t <= 0) {
        return 0;
    }
    // A hair of tolerance: float time that lands just short of a step still takes it.
    const float n = float(steps_);
    return std::floor(t * n + 1e-4f) / n;
}

} // namespace pilo
