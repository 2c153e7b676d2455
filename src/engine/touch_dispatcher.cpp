/*
 * Routes each touch event first to the targeted delegates and then, unless one of them swallowed
 * it, to the standard ones. A Began event creates the shared Touch and lets targeted delegates
 * claim its id; later events reuse that Touch and reach only the targeted delegates that claimed
 * it. Both lists are kept sorted on insertion, so dispatch just walks copies of them. Delegates
 * are held as plain pointers, so they must be removed before they are destroyed.
 */
#include "engine/touch_dispatcher.h"

#include <algorithm>

namespace pilo {

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallows)
{
    // Adding a registered delegate again changes nothing, not even its priority; remove it first
    // to move it.
    if (!d || findTargeted(d)) {
        return;
    }
    targeted_.push_back({d, priority, swallows, order_++, {}});
    // Equal priorities: the newest first. What registers later sits on top (a banner
    // over the menu, a panel over the play controls), so it sees the touch first.
    std::stable_sort(targeted_.begin(), targeted_.end(), [](const Targeted& a, const Targeted& b) {
        // Entries as (priority, order) of (0, 3), (0, 5) and (-1, 4) end up as (-1, 4), (0, 5),
        // (0, 3).
        return a.priority != b.priority ? a.priority < b.priority : a.order > b.order;
    });
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* d, int priority)
{
    if (!d || stillStandard(d)) {
        return;
    }
    standard_.push_back({d, priority, order_++});
    std::stable_sort(standard_.begin(), standard_.end(), [](const Standard& a, const Standard& b) {
        // Ties go the other way here: the oldest registration is called first.
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
}

void TouchDispatcher::removeDelegate(const void* d)
{
    // Addresses are compared, so pass the pointer as the interface it was registered under; with
    // multiple inheritance the object's own address may differ.
    std::erase_if(targeted_, [&](const Targeted& t) { return t.d == d; });
    std::erase_if(standard_, [&](const Standard& s) { return s.d == d; });
}

void TouchDispatcher::removeAll()
{
    targeted_.clear();
    standard_.clear();
    // Later events for these touches are then ignored, as their ids are no longer known.
    touches_.clear();
}

TouchDispatcher::Targeted* TouchDispatcher::findTargeted(TargetedTouchDelegate* d)
{
    for (auto& t : targeted_) {
        if (t.d == d) {
            return &t;
        }
    }
    return nullptr;
}

bool TouchDispatcher::stillStandard(StandardTouchDelegate* d) const
{
    return std::any_of(standard_.begin(), standard_.end(),
                       [&](const Standard& s) { return s.d == d; });
}

void TouchDispatcher::dispatch(Phase phase, int id, Vec2 point)
{
    if (!enabled_) {
        return;
    }
    // This reference keeps the Touch alive through the whole call, even if a handler calls
    // removeAll().
    Ref<Touch> touch;
    if (phase == Phase::Began) {
        touch = Ref<Touch>(new Touch(id));
        touch->begin(point);
        touches_[id] = touch;
    } else {
        auto it = touches_.find(id);
        if (it == touches_.end()) {
            return; // a touch we never saw begin
        }
        touch = it->second;
        touch->setLocation(point);
    }

    // Handlers may add or remove delegates (a scene change); walk a snapshot and
    // re-check each delegate before calling it.
    bool swallowed = false;
    const auto snapshot = targeted_;
    for (const auto& entry : snapshot) {
        Targeted* live = findTargeted(entry.d);
        if (!live) {
            continue;
        }
        if (phase == Phase::Began) {
            if (live->d->touchBegan(touch)) {
                // Looked up again because the handler may have removed the delegate or caused the
                // vector to reallocate. The swallow flag below comes from the snapshot entry,
                // which stays valid either way.
                if ((live = findTargeted(entry.d))) {
                    live->claimed.push_back(id);
                }
                if (entry.swallows) {
                    swallowed = true;
                    break;
                }
            }
            continue;
        }
        auto& claimed = live->claimed;
        auto c = std::find(claimed.begin(), claimed.end(), id);
        if (c == claimed.end()) {
            continue;
        }
        // The claim goes before the handler runs, since the handler may change targeted_ and leave
        // claimed and c dangling. From here on only the snapshot entry is used.
        if (phase != Phase::Moved) {
            claimed.erase(c);
        }
        switch (phase) {
        case Phase::Moved:
            entry.d->touchMoved(touch);
            break;
        case Phase::Ended:
            entry.d->touchEnded(touch);
            break;
        case Phase::Cancelled:
            entry.d->touchCancelled(touch);
            break;
        case Phase::Began:
            break;
        }
        if (entry.swallows) {
            swallowed = true;
            break;
        }
    }

    if (!swallowed) {
        // Each dispatch carries one finger, so the set always has a single element.
        const TouchSet set{touch.get()};
        const auto standardSnapshot = standard_;
        for (const auto& s : standardSnapshot) {
            if (!stillStandard(s.d)) {
                continue;
            }
            switch (phase) {
            case Phase::Began:
                s.d->touchesBegan(set);
                break;
            case Phase::Moved:
                s.d->touchesMoved(set);
                break;
            case Phase::Ended:
                s.d->touchesEnded(set);
                break;
            case Phase::Cancelled:
                s.d->touchesCancelled(set);
                break;
            }
        }
    }
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        touches_.erase(id);
    }
}

} // namespace pilo
