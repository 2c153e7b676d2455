/*
 * Builds the counted repeat and runs the endless one. Repeat leaves its stepping to SerialAction
 * and supplies only a count and a total duration. RepeatForever keeps its own clock, loopTime_,
 * and on each step finishes the rounds that have passed, then places the inner action within the
 * current one.
 */
#include "engine/actions/repeat.h"

#include "engine/actions/action_util.h"
#include "engine/log.h"

#include <algorithm>

namespace pilo {

using action_util::kTimeTolerance;

Ref<Repeat> Repeat::create(const Ref<FiniteTimeAction>& action, int times)
{
    if (!action) {
        PILO_LOGE("actions", "Repeat of a null action");
        return nullptr;
    }
    if (times < 0) {
        PILO_LOGE("actions", "Repeat %d times; running it no time", times);
        times = 0;
    }
    const auto n = static_cast<size_t>(times);
    const auto duration = static_cast<float>(static_cast<double>(action->duration()) * times);
    return Ref<Repeat>(new Repeat(action, n, duration));
}

Ref<RepeatForever> RepeatForever::create(const Ref<ActionInterval>& action)
{
    if (!action) {
        PILO_LOGE("actions", "RepeatForever of a null action");
        return nullptr;
    }
    return Ref<RepeatForever>(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    ++run_;
    loopTime_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop()
{
    ++run_;
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt)
{
    if (!target_) {
        return;
    }
    // A call-back in the inner action may drop the last other reference to this one; keep holds it
    // until step() returns.
    Ref<Action> keep(this);
    const unsigned run = run_;
    const double d = inner_->duration();
    loopTime_ += dt;
    // A loop too short to measure would spin; give it one round per step instead.
    if (d <= kTimeTolerance) {
        inner_->update(1);
        if (run != run_) {
            return;
        }
        inner_->stop();
        inner_->startWithTarget(target_);
        loopTime_ = 0;
        return;
    }
    // With d = 0.5 and a step of 1.2 from 0, two rounds finish, loopTime_ is left at 0.2 and the
    // last update gets 0.4.
    while (loopTime_ + kTimeTolerance >= d) {
        inner_->update(1);
        if (run != run_) {
            return;
        }
        inner_->stop();
        loopTime_ -= d;
        inner_->startWithTarget(target_);
    }
    // The tolerance can end a round slightly early and leave loopTime_ a little below 0; the clamp
    // turns that into 0.
    inner_->update(static_cast<float>(std::clamp(loopTime_ / d, 0.0, 1.0)));
}

} // namespace pilo
