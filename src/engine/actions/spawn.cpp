/*
 * Runs several actions side by side on one clock, each measured from 0. step() and update() both
 * turn their input into seconds for advanceTo(), which visits the children and uses states_ to
 * decide which still need a call. run_ changes with each start and stop, so a loop interrupted by
 * a call-back can notice and leave the new states alone.
 */
#include "engine/actions/spawn.h"

#include "engine/actions/action_util.h"
#include "engine/log.h"

#include <algorithm>

namespace pilo {

using action_util::kTimeTolerance;

Ref<Spawn> Spawn::create(std::vector<Ref<FiniteTimeAction>> actions)
{
    float longest = 0;
    for (const auto& a : actions) {
        if (!a) {
            PILO_LOGE("actions", "Spawn with a null action");
            return nullptr;
        }
        longest = std::max(longest, a->duration());
    }
    return Ref<Spawn>(new Spawn(std::move(actions), longest));
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    const unsigned run = ++run_;
    // All are marked stopped first, so a stop() during the loop below reaches just the children
    // already started.
    std::fill(states_.begin(), states_.end(), State::Stopped);
    for (size_t i = 0; i < actions_.size() && run == run_; ++i) {
        states_[i] = State::Running;
        actions_[i]->startWithTarget(target);
    }
}

void Spawn::stop()
{
    ++run_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (states_[i] != State::Stopped) {
            states_[i] = State::Stopped;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::step(float dt)
{
    elapsed_ += dt;
    advanceTo(isDone() ? duration_ : elapsed_);
}

void Spawn::update(float t)
{
    advanceTo(static_cast<double>(t) * duration_);
}

void Spawn::advanceTo(double time)
{
    Ref<Action> keep(this);
    const unsigned run = run_;
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        FiniteTimeAction* a = actions_[i];
        const double d = a->duration();
        const bool reached = time + kTimeTolerance >= d;
        switch (states_[i]) {
        case State::Stopped:
            continue;
        case State::AtEnd:
            // A child at its end rests until an outer curve swings back below its duration; then
            // it runs again.
            if (reached) {
                continue;
            }
            break;
        case State::Running:
            break;
        }
        // A zero-length child fires on the first pass whatever the time, even below 0, and then
        // stays stopped until the next start.
        if (d <= 0) {
            a->update(1); // instant: fires once
            if (run != run_) {
                return;
            }
            states_[i] = State::Stopped;
            a->stop();
            continue;
        }
        // With durations 1 and 2 and time 1.5, the first gets update(1) once and the second 0.75.
        // The state is written before the call, so it cannot overwrite what a restart sets.
        if (reached) {
            states_[i] = State::AtEnd;
            a->update(1);
        } else {
            states_[i] = State::Running;
            a->update(static_cast<float>(std::clamp(time / d, 0.0, 1.0)));
        }
        if (run != run_) {
            return;
        }
    }
}

} // namespace pilo
