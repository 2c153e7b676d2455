/*
 * Drives a chain of parts from one clock. step() adds elapsed time and update() turns an outer
 * progress into seconds; both end in advanceTo(), which starts, updates and stops parts until it
 * finds the one the time falls in. current_ and its two flags remember the place between calls.
 */
#include "engine/actions/serial_action.h"

#include "engine/actions/action_util.h"

#include <algorithm>

namespace pilo {

using action_util::kTimeTolerance;

void SerialAction::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The first part is not started here but by the first advanceTo().
    current_ = 0;
    currentStarted_ = false;
    currentAtEnd_ = false;
    ++run_;
}

void SerialAction::stop()
{
    ++run_;
    if (currentStarted_ && current_ < partCount()) {
        // Cleared before the call, so a nested stop() does not stop the part twice.
        currentStarted_ = false;
        part(current_)->stop();
    }
    ActionInterval::stop();
}

void SerialAction::step(float dt)
{
    elapsed_ += dt;
    advanceTo(isDone() ? duration_ : elapsed_);
}

void SerialAction::update(float t)
{
    advanceTo(static_cast<double>(t) * duration_);
}

void SerialAction::advanceTo(double time)
{
    Ref<Action> keep(this);
    const unsigned run = run_;
    while (target_ && current_ < partCount()) {
        FiniteTimeAction* p = part(current_);
        if (!currentStarted_) {
            currentStarted_ = true;
            currentAtEnd_ = false;
            p->startWithTarget(target_);
        }
        // With ends at 0.5, 0.5 and 1.5 and time 0.7, the first two parts get update(1) and stop()
        // in this pass, and the third starts and gets 0.2.
        const double start = partStart(current_);
        const double end = partEnd(current_);
        const bool reached = time + kTimeTolerance >= end;
        const bool last = current_ + 1 == partCount();
        if (reached && (!last || end <= start)) {
            p->update(1);
            if (run != run_) {
                return;
            }
            p->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        if (reached) {
            if (!currentAtEnd_) {
                // Set before update(), since a call-back may restart the action and the flag must
                // then stay cleared.
                currentAtEnd_ = true;
                p->update(1);
            }
            return;
        }
        currentAtEnd_ = false;
        if (end <= start) {
            return; // a zero-length part not reached yet (a curve below 0)
        }
        p->update(static_cast<float>(std::clamp((time - start) / (end - start), 0.0, 1.0)));
        return;
    }
}

} // namespace pilo
