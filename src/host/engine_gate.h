#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace pilo {

// Which thread runs the engine, and the calls other threads leave for it. A host may
// call any native from any thread (advertisement answers and lifecycle code arrive on
// its UI thread), but the engine is single-threaded: only the thread that ran the last
// native init touches it. Calls from elsewhere wait in a bounded queue, in order, and
// run at the start of the next frame.
class EngineGate {
public:
    using Call = std::function<void()>;

    enum class Outcome {
        Ran,     // ran now, on the engine thread
        Queued,  // left for the next frame
        Refused, // another thread is running the engine, or no engine thread yet
        Dropped, // the queue is full
    };

    explicit EngineGate(size_t queueLimit = 4096) : queueLimit_(queueLimit) {}
    EngineGate(const EngineGate&) = delete;
    EngineGate& operator=(const EngineGate&) = delete;

    // Native init: the calling thread becomes the engine thread and runs `work`,
    // unless another thread is running engine work right now.
    Outcome takeOver(const Call& work);
    // A frame: queued calls first, then `work`; on the engine thread only.
    Outcome runFrame(const Call& work);
    // Any other native: now on the engine thread (inside a frame too: a host method may
    // answer at once), otherwise queued.
    Outcome post(Call call);

    bool onEngineThread() const { return owner_.load() == std::this_thread::get_id(); }
    bool hasEngineThread() const { return owner_.load() != std::thread::id(); }
    size_t queuedCount() const;
    // Forget the engine thread and drop what is queued; tests only.
    void reset();

private:
    class Turn;
    void drain();
    bool insideTurnHere() const { return busy_.load() == std::this_thread::get_id(); }

    const size_t queueLimit_;
    std::atomic<std::thread::id> owner_{};
    // Held while engine work runs; busy_ names the thread holding it.
    std::mutex engine_;
    std::atomic<std::thread::id> busy_{};
    mutable std::mutex queueLock_;
    std::deque<Call> queue_;
};

} // namespace pilo
