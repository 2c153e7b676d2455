#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace pilo {

class Node;

// Identity of a member-function timer: the member function itself, so
// unschedule(&PlayLayer::softDropStep) stops exactly that one.
struct TimerKey {
    std::array<unsigned char, 16> bytes{};
    bool operator==(const TimerKey&) const = default;

    template <class T> static TimerKey of(void (T::*fn)(float))
    {
        static_assert(sizeof(fn) <= sizeof(bytes), "member pointer too large");
        TimerKey k;
        std::memcpy(k.bytes.data(), &fn, sizeof(fn));
        return k;
    }
};

// Timers of nodes. A timer fires at most once per frame, when its accumulated time
// reaches its interval, and then starts accumulating afresh. Timers of a node that is
// not in the running scene wait; cleaning a node up removes them.
class Scheduler {
public:
    static constexpr unsigned kRepeatForever = ~0u;

    void schedule(Node* target, TimerKey key, std::function<void(float)> fn, float interval,
                  unsigned repeat = kRepeatForever, float delay = -1);
    void unschedule(Node* target, TimerKey key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, TimerKey key) const;
    size_t timerCount() const;

    // True when a timer fired: its call-back may have changed what is on screen.
    bool update(float dt);
    void clear();

private:
    // Shared so that a firing timer holds its call-back without copying it (a copy of a
    // std::function may allocate): the call may unschedule the timer that runs it.
    using Callback = std::shared_ptr<const std::function<void(float)>>;
    struct Timer {
        Node* target = nullptr;
        TimerKey key;
        Callback fn;
        float interval = 0;
        float delay = 0; // first wait; equals interval unless given
        float elapsed = 0;
        unsigned remaining = 0;
        bool first = true;
        bool dead = false;
    };
    std::vector<Timer> timers_;
    std::vector<Timer> added_;
    // Scratch lists of update(), kept for their storage.
    std::vector<Timer> fresh_;
    std::vector<Timer> dead_;
    bool updating_ = false;
};

} // namespace pilo
