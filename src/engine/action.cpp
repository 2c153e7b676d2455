/*
 * Turns frame time into progress: startWithTarget resets the per-run state, then each step reaches
 * the action's effect through update, with 1 as the final value.
 */
#include "engine/action.h"

#include <algorithm>

namespace pilo {

namespace {
constexpr double kTimeTolerance = 1e-6;
}

void ActionInterval::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    elapsed_ = 0;
}

bool ActionInterval::isDone() const
{
    return elapsed_ + kTimeTolerance >= duration_;
}

void ActionInterval::step(float dt)
{
    elapsed_ += dt;
    if (duration_ <= 0) {
        update(1);
        return;
    }
    // With duration_ 2, an elapsed_ of 0.5 gives update(0.25); within the tolerance of 2, progress
    // is exactly 1.
    const double t = isDone() ? 1.0 : std::clamp(elapsed_ / duration_, 0.0, 1.0);
    update(static_cast<float>(t));
}

void ActionInstant::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float)
{
    // done_ first: the call-back may stop or restart this very action.
    done_ = true;
    update(1);
}

} // namespace pilo
