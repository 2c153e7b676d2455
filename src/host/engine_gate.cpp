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
    // What waits was left for the engine as the set-up leaves it (its thread named, its
    // surface sized): it runs after, on this thread. A call the set-up itself makes in
    // (a host method answering at once) runs at once, ahead of them.
    const bool outer = !settingUp_;
    settingUp_ = true;
    work();
    if (outer) {
        settingUp_ = false;
        drain();
    }
    return Outcome::Ran;
}

EngineGate::Outcome EngineGate::runFrame(const Call& work)
{
    // Looked at before the lock, so that no other thread ever takes it, and again once
    // it is held: a take-over may have come between.
    if (!onEngineThread()) {
        return Outcome::Refused;
    }
    beforeTurn();
    Turn turn(*this);
    if (!turn || !onEngineThread()) {
        return Outcome::Refused;
    }
    drain();
    work();
    return Outcome::Ran;
}

EngineGate::Outcome EngineGate::post(Call call, Kind kind)
{
    if (onEngineThread()) {
        beforeTurn();
        Turn turn(*this);
        if (turn && onEngineThread()) {
            if (!settingUp_) {
                drain();
            }
            call();
            return Outcome::Ran;
        }
        // Another thread is taking over right now: wait for its frames like any other.
    }
    if (!hasEngineThread()) {
        return Outcome::Refused;
    }
    std::lock_guard lock(queueLock_);
    if (kind.stream != 0) {
        const auto newest = newestOfStream_.find(kind.stream);
        if (newest != newestOfStream_.end()) {
            Waiting& older = queue_[newest->second];
            if (kind.merges && older.kind.merges) {
                older.call = std::move(call);
                return Outcome::Queued;
            }
        }
    }
    if (kind.bounded && boundedCount_ >= queueLimit_) {
        return Outcome::Dropped;
    }
    if (kind.stream != 0) {
        newestOfStream_[kind.stream] = queue_.size();
    }
    boundedCount_ += kind.bounded ? 1 : 0;
    queue_.push_back({std::move(call), kind});
    return Outcome::Queued;
}

bool EngineGate::runIfEngineThread(const Call& work)
{
    if (!onEngineThread()) {
        return false;
    }
    beforeTurn();
    Turn turn(*this);
    if (!turn || !onEngineThread()) {
        return false;
    }
    work();
    return true;
}

void EngineGate::drain()
{
    // One batch: what arrives while it runs waits for the next frame, so a host that
    // posts without pause cannot hold a frame for ever.
    std::vector<Waiting> batch;
    {
        std::lock_guard lock(queueLock_);
        batch.swap(queue_);
        newestOfStream_.clear();
        boundedCount_ = 0;
    }
    for (Waiting& waiting : batch) {
        waiting.call();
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
    newestOfStream_.clear();
    boundedCount_ = 0;
}

} // namespace pilo
