/*
 * Moves a node along a line and adds a parabola for each hop, computed afresh from the start
 * position on each update.
 */
#include "engine/actions/jump.h"

#include "engine/actions/action_util.h"
#include "engine/node.h"

#include <algorithm>
#include <cmath>

namespace pilo {

Ref<JumpBy> JumpBy::create(float duration, Vec2 delta, float height, int jumps)
{
    return Ref<JumpBy>(
        new JumpBy(action_util::sanitizeDuration(duration), delta, height, std::max(0, jumps)));
}

void JumpBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->position();
}

void JumpBy::update(float t)
{
    if (!target_) {
        return;
    }
    const float hops = t * static_cast<float>(jumps_);
    const float phase = hops - std::floor(hops); // 0 at every landing, including t = 1
    // With 2 jumps and t = 0.25, phase is 0.5 and lift equals height_, the peak. With 0 jumps
    // phase stays 0 and the path is the bare line.
    const float lift = 4.0f * height_ * phase * (1.0f - phase);
    target_->setPosition(start_.x + delta_.x * t, start_.y + delta_.y * t + lift);
}

} // namespace pilo
