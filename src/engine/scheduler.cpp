/*
 * Runs the timers of nodes from one update() per frame. Timers made during update() wait in
 * added_, so timers_ does not grow while it is walked, and stopped ones are only marked dead.
 * After the walk update() removes the dead and takes in the new.
 */
#include "engine/scheduler.h"

#include "engine/node.h"

#include <algorithm>

namespace pilo {

void Scheduler::schedule(Node* target, TimerKey key, std::function<void(float)> fn, float interval,
                         unsigned repeat, float delay)
{
    // Scheduling an existing timer again only updates its interval.
    for (auto* list : {&timers_, &added_}) {
        for (auto& t : *list) {
            if (!t.dead && t.target == target && t.key == key) {
                t.interval = interval;
                return;
            }
        }
    }
    Timer t;
    t.target = target;
    t.key = key;
    t.fn = std::make_shared<const std::function<void(float)>>(std::move(fn));
    t.interval = interval;
    // A negative delay means none was given: an interval of 0.5 then also waits 0.5 before the
    // first call.
    t.delay = delay >= 0 ? delay : interval;
    t.remaining = repeat;
    (updating_ ? added_ : timers_).push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, TimerKey key)
{
    for (auto* list : {&timers_, &added_}) {
        for (auto& t : *list) {
            if (t.target == target && t.key == key) {
                t.dead = true;
            }
        }
    }
}

void Scheduler::unscheduleAll(Node* target)
{
    for (auto* list : {&timers_, &added_}) {
        for (auto& t : *list) {
            if (t.target == target) {
                t.dead = true;
            }
        }
    }
}

bool Scheduler::isScheduled(const Node* target, TimerKey key) const
{
    for (const auto* list : {&timers_, &added_}) {
        for (const auto& t : *list) {
            if (!t.dead && t.target == target && t.key == key) {
                return true;
            }
        }
    }
    return false;
}

size_t Scheduler::timerCount() const
{
    size_t n = 0;
    for (const auto* list : {&timers_, &added_}) {
        n += std::count_if(list->begin(), list->end(), [](const Timer& t) { return !t.dead; });
    }
    return n;
}

void Scheduler::clear()
{
    // Both lists are emptied before any call-back is destroyed, because destroying one may free
    // nodes that call back into the scheduler.
    std::vector<Timer> gone = std::move(timers_);
    timers_.clear();
    std::vector<Timer> fresh = std::move(added_);
    added_.clear();
    gone.clear();
    fresh.clear();
}

bool Scheduler::update(float dt)
{
    bool fired = false;
    updating_ = true;
    // Index loop and a hold on the call-back: a timer may unschedule itself or others.
    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        // dead is tested first: the target of a dead timer may already be freed. A waiting timer
        // gathers no time.
        if (t.dead || !t.target->isRunning()) {
            continue;
        }
        t.elapsed += dt;
        const float due = t.first ? t.delay : t.interval;
        // The small tolerance lets a float sum that ends just short of the due time still fire.
        if (t.elapsed + 1e-6f < due) {
            continue;
        }
        const float waited = t.elapsed;
        fired = true;
        // The excess is dropped: with an interval of 0.5 and steps of 0.2 the timer fires at 0.6,
        // passes 0.6 on and starts from 0.
        t.elapsed = 0;
        t.first = false;
        if (t.remaining != kRepeatForever && --t.remaining == 0) {
            // Marked before the call, so the call-back can schedule the same key again and get a
            // new timer.
            t.dead = true;
        }
        const Callback fn = t.fn;
        (*fn)(waited);
    }
    updating_ = false;
    // As with actions: a dropped call-back may free nodes that call back in here. The
    // scratch lists keep their storage, so a frame allocates nothing here.
    size_t kept = 0;
    for (size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].dead) {
            dead_.push_back(std::move(timers_[i]));
        } else {
            if (kept != i) {
                timers_[kept] = std::move(timers_[i]);
            }
            ++kept;
        }
    }
    // The tail holds only moved-from timers, so erasing it destroys no call-backs.
    timers_.erase(timers_.begin() + long(kept), timers_.end());
    // Comes before the swap: nodes freed here can still find and stop their timers in added_.
    dead_.clear();
    fresh_.swap(added_);
    for (auto& t : fresh_) {
        if (!t.dead) {
            timers_.push_back(std::move(t));
        }
    }
    fresh_.clear();
    return fired;
}

} // namespace pilo
