#pragma once

#include "engine/touch.h"

#include <map>
#include <vector>

namespace pilo {

// Targeted delegates first, lower priority number first (ties: the newest first);
// a delegate that takes a touch and swallows hides it from everyone after it. Then the
// standard delegates, by priority, get the touches that are left.
class TouchDispatcher {
public:
    void addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallows);
    void addStandardDelegate(StandardTouchDelegate* d, int priority);
    void removeDelegate(const void* d);
    void removeAll();
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }

    enum class Phase { Began, Moved, Ended, Cancelled };
    void dispatch(Phase phase, int id, Vec2 point);

    size_t targetedCount() const { return targeted_.size(); }
    size_t standardCount() const { return standard_.size(); }

private:
    struct Targeted {
        TargetedTouchDelegate* d;
        int priority;
        bool swallows;
        unsigned order;
        std::vector<int> claimed; // touch ids this delegate took
    };
    struct Standard {
        StandardTouchDelegate* d;
        int priority;
        unsigned order;
    };
    Targeted* findTargeted(TargetedTouchDelegate* d);
    bool stillStandard(StandardTouchDelegate* d) const;

    std::vector<Targeted> targeted_;
    std::vector<Standard> standard_;
    std::map<int, Ref<Touch>> touches_;
    unsigned order_ = 0;
    bool enabled_ = true;
};

} // namespace pilo
