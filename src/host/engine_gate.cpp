#include "host/engine_gate.h"

namespace pilo {

// Holds the engine for one thread; re-entry from the same thread (a host method that
// calls back in) runs inside the turn already held.
class EngineGate::Turn {
public:
    explicit Turn(EngineGate& gate) : gate_(gate)
    {
        if (gate_.insideTurnHere()) {
            held_ = true;
            return;
        }
        if (gate_.engine_.try_lock()) {
            gate_.busy_.store(std::this_thread::get_id());
            held_ = true;
            owns_ = true;
        }
    }
    ~Turn()
    {
        if (owns_) {
            gate_.busy_.store(std::thread::id());
            gate_.engine_.unlock();
        }
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

    explicit operator bool() const { return held_; }

private:
    EngineGate& gate_;
    bool held_ = false;
    bool owns_ = false;
};

EngineGate::Outcome EngineGate::takeOver(const Call& work)
{
    Turn turn(*this);
    if (!turn) {
        return Outcome::Refused;
    }
    owner_.store(std::this_thread::get_id());
    drain();
    work();
    return Outcome::Ran;
}

EngineGate::Outcome EngineGate::runFrame(const Call& work)
{
    if (!onEngineThread()) {
        return Outcome::Refused;
    }
    Turn turn(*this);
    if (!turn) {
        return Outcome::Refused;
    }
    drain();
    work();
    return Outcome::Ran;
}

EngineGate::Outcome EngineGate::post(Call call)
{
    if (onEngineThread()) {
        Turn turn(*this);
        if (turn) {
            drain();
            call();
            return Outcome::Ran;
        }
        // Another thread is taking over right now: wait for its frames like any other.
    }
    if (!hasEngineThread()) {
        return Outcome::Refused;
    }
    std::lock_guard lock(queueLock_);
    if (queue_.size() >= queueLimit_) {
        return Outcome::Dropped;
    }
    queue_.push_back(std::move(call));
    return Outcome::Queued;
}

void EngineGate::drain()
{
    // One batch: what arrives while it runs waits for the next frame, so a host that
    // posts without pause cannot hold a frame for ever.
    std::deque<Call> batch;
    {
        std::lock_guard lock(queueLock_);
        batch.swap(queue_);
    }
    for (Call& call : batch) {
        call();
    }
}

size_t EngineGate::queuedCount() const
{
    std::lock_guard lock(queueLock_);
    return queue_.size();
}

void EngineGate::reset()
{
    owner_.store(std::thread::id());
    std::lock_guard lock(queueLock_);
    queue_.clear();
}

} // namespace pilo
