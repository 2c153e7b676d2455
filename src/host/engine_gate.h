#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace pilo {

// How a call left for the engine thread may be kept (EngineGate::post).
struct EngineCallKind {
    // Calls of one stream (one touch, the lifecycle) with `merges` set replace the
    // newest waiting call of their stream, in its place, when that one merges too;
    // another call of the stream in between keeps them apart. 0: no stream.
    uint64_t stream = 0;
    bool merges = false;
    // Counted against the queue limit and dropped past it; other calls are never
    // dropped (they merge, or are few by nature).
    bool bounded = true;
};

// Which thread runs the engine, and the calls other threads leave for it. A host may
// call any native from any thread (advertisement answers and lifecycle code arrive on
// its UI thread), but the engine is single-threaded: only the thread that ran the last
// native init touches it. Calls from elsewhere wait in order and run at the start of
// the next frame. A flood must not push out the calls that matter, so each call says
// how it may be kept (EngineCallKind): merged into an older one of its stream, or dropped once
// too many wait, or neither.
class EngineGate {
public:
    using Call = std::function<void()>;

    enum class Outcome {
        Ran,     // ran now, on the engine thread
        Queued,  // left for the next frame (possibly in the place of an older call)
        Refused, // another thread is running the engine, or no engine thread yet
        Dropped, // too many calls of its kind wait
    };

    using Kind = EngineCallKind;

    explicit EngineGate(size_t queueLimit = 4096) : queueLimit_(queueLimit) {}
    EngineGate(const EngineGate&) = delete;
    EngineGate& operator=(const EngineGate&) = delete;

    // Native init: the calling thread becomes the engine thread and runs `work` (its
    // set-up), then what other threads queued; refused while another thread is running
    // engine work right now.
    Outcome takeOver(const Call& work);
    // A frame: queued calls first, then `work`; on the engine thread only.
    Outcome runFrame(const Call& work);
    // Any other native: now on the engine thread (inside a frame too: a host method may
    // answer at once), otherwise queued.
    Outcome post(Call call, Kind kind = {});
    // Runs `work` now when called on the engine thread while no other thread is taking
    // over; false (nothing run) otherwise. Never waits, and never holds up the engine
    // when called from another thread.
    bool runIfEngineThread(const Call& work);

    bool onEngineThread() const { return owner_.load() == std::this_thread::get_id(); }
    bool hasEngineThread() const { return owner_.load() != std::thread::id(); }
    size_t queuedCount() const;
    // Forget the engine thread and drop what is queued; tests only.
    void reset();
    // Tests only: runs between the look at the engine thread and taking the engine, where
    // another thread's take-over may come in.
    void setBeforeTurnForTests(Call hook) { beforeTurn_ = std::move(hook); }

private:
    class Turn;
    struct Waiting {
        Call call;
        Kind kind;
    };
    void drain();
    bool insideTurnHere() const { return busy_.load() == std::this_thread::get_id(); }
    void beforeTurn()
    {
        if (beforeTurn_) {
            beforeTurn_();
        }
    }

    const size_t queueLimit_;
    std::atomic<std::thread::id> owner_{};
    // Held while engine work runs; busy_ names the thread holding it.
    std::mutex engine_;
    std::atomic<std::thread::id> busy_{};
    bool settingUp_ = false; // a take-over's own work runs; only the holder of engine_
    mutable std::mutex queueLock_;
    std::vector<Waiting> queue_;
    std::unordered_map<uint64_t, size_t> newestOfStream_; // index into queue_
    size_t boundedCount_ = 0;
    Call beforeTurn_;
};

} // namespace pilo
