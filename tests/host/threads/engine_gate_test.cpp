// The engine gate on its own: no engine, no JNI, so the thread sanitizer can watch it.
#include "host/engine_gate.h"

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace pilo {
namespace {

using Outcome = EngineGate::Outcome;

// Until some thread calls takeOver there is no engine thread, so both ways in answer Refused.
TEST(EngineGate, NothingRunsOrQueuesBeforeAnEngineThread)
{
    EngineGate gate;
    int ran = 0;
    EXPECT_EQ(gate.runFrame([&] { ++ran; }), Outcome::Refused);
    EXPECT_EQ(gate.post([&] { ++ran; }), Outcome::Refused);
    EXPECT_EQ(ran, 0);
    // A refused call is not kept for a later takeOver, so the count stays at zero.
    EXPECT_EQ(gate.queuedCount(), 0u);
}

TEST(EngineGate, CallsFromAnotherThreadRunInOrderAtTheNextFrameOnTheEngineThread)
{
    EngineGate gate;
    const auto engine = std::this_thread::get_id();
    gate.takeOver([] {});
    std::vector<int> order;
    std::vector<std::thread::id> where;
    std::thread other([&] {
        for (int i = 0; i < 5; ++i) {
            // The index is copied because the call runs later, in runFrame, when this loop and its
            // thread are gone. The two vectors are held by reference and outlive that frame.
            EXPECT_EQ(gate.post([&, i] {
                order.push_back(i);
                where.push_back(std::this_thread::get_id());
            }),
                      Outcome::Queued);
        }
    });
    // After the join all five posts are queued and no second thread is left to touch the plain
    // vectors read below.
    other.join();
    EXPECT_TRUE(order.empty());
    gate.runFrame([&] { order.push_back(99); });
    // The queue is drained before the frame's own work, so the five calls come in posting order
    // and 99 is last.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 99}));
    for (auto id : where) {
        EXPECT_EQ(id, engine);
    }
}

TEST(EngineGate, ACallOnTheEngineThreadRunsAtOnceEvenInsideAFrame)
{
    EngineGate gate;
    gate.takeOver([] {});
    int ran = 0;
    // The test thread itself took over, so post runs the call before it returns instead of
    // queueing it.
    EXPECT_EQ(gate.post([&] { ++ran; }), Outcome::Ran);
    // A host method that answers at once calls back in from inside the frame.
    gate.runFrame([&] { EXPECT_EQ(gate.post([&] { ++ran; }), Outcome::Ran); });
    EXPECT_EQ(ran, 2);
}

TEST(EngineGate, AFrameFromAnotherThreadIsRefused)
{
    EngineGate gate;
    gate.takeOver([] {});
    std::thread other([&] {
        bool ran = false;
        // A frame from the wrong thread is turned away, not queued: its work has not run when
        // runFrame returns.
        EXPECT_EQ(gate.runFrame([&] { ran = true; }), Outcome::Refused);
        EXPECT_FALSE(ran);
    });
    other.join();
}

TEST(EngineGate, TakeOverIsRefusedWhileAnotherThreadRunsAFrameAndAllowedAfter)
{
    EngineGate gate;
    gate.takeOver([] {});
    std::mutex m;
    std::condition_variable cv;
    bool inFrame = false, release = false;
    std::thread engine([&] {
        // The gate passes from the test thread to this one without trouble because no frame is
        // running at this point.
        gate.takeOver([] {});
        gate.runFrame([&] {
            // The frame stays open until release is set. The wait gives up m while it sleeps,
            // which lets the test thread see inFrame and later set release.
            std::unique_lock lock(m);
            inFrame = true;
            cv.notify_all();
            cv.wait(lock, [&] { return release; });
        });
    });
    {
        // Without this wait the takeOver below could come before the frame has begun and succeed.
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return inFrame; });
    }
    EXPECT_EQ(gate.takeOver([] {}), Outcome::Refused);
    // A refused takeOver changes nothing: the test thread does not become the engine thread.
    EXPECT_FALSE(gate.onEngineThread());
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    // The join guarantees that the frame has ended before the next takeOver is tried.
    engine.join();
    // The old rendering thread is gone; a new one takes over and gets the frames.
    EXPECT_EQ(gate.takeOver([] {}), Outcome::Ran);
    EXPECT_TRUE(gate.onEngineThread());
    EXPECT_EQ(gate.runFrame([] {}), Outcome::Ran);
}

TEST(EngineGate, TheQueueIsBoundedAndDropsWhatDoesNotFit)
{
    EngineGate gate(3);
    // The engine thread takes over and ends, so the test thread is not the engine thread and its
    // posts are queued rather than run at once.
    std::thread engine([&] { gate.takeOver([] {}); });
    engine.join();
    int ran = 0;
    std::vector<Outcome> outcomes;
    for (int i = 0; i < 5; ++i) {
        outcomes.push_back(gate.post([&] { ++ran; }));
    }
    // With a limit of 3, posts one to three are Queued and posts four and five are Dropped; what
    // was queued earlier stays.
    EXPECT_EQ(outcomes, (std::vector<Outcome>{Outcome::Queued, Outcome::Queued, Outcome::Queued,
                                              Outcome::Dropped, Outcome::Dropped}));
    EXPECT_EQ(gate.queuedCount(), 3u);
}

TEST(EngineGate, ACallQueuedWhileAFrameDrainsWaitsForTheNextFrame)
{
    EngineGate gate;
    gate.takeOver([] {});
    // The outer call is queued from the other thread. Its inner post is made on the engine thread
    // during the drain, where post runs a call at once, so one frame leaves the queue empty.
    std::thread other([&] { gate.post([&] { gate.post([] {}); }); });
    other.join();
    int frames = 0;
    gate.runFrame([&] { ++frames; });
    EXPECT_EQ(gate.queuedCount(), 0u);
    EXPECT_EQ(frames, 1);
}

// Many posting threads against a rendering thread: every call runs exactly once, on the
// engine thread, and never while a frame's own work runs.
TEST(EngineGate, PostsFromManyThreadsAtRandomMomentsAllRunOnceOnTheEngineThread)
{
    // The limit of 1048576 is far above the 20000 posts made below, so no post can be dropped for
    // lack of room.
    EngineGate gate(1 << 20);
    std::atomic<bool> engineStarted{false};
    std::atomic<bool> stop{false};
    std::atomic<int> wrongThread{0};
    int counter = 0; // touched only by engine work: the sanitizer checks that
    // A plain variable is enough: it is written before engineStarted is set, and the posters start
    // after that flag has been seen.
    std::thread::id engineId;
    std::thread engine([&] {
        engineId = std::this_thread::get_id();
        gate.takeOver([] {});
        engineStarted = true;
        while (!stop.load()) {
            // Adding zero changes nothing but touches counter, so the sanitizer would report a
            // posted call running on another thread meanwhile.
            gate.runFrame([&] { counter += 0; });
        }
        // Picks up calls posted after the loop's last frame. The posters are joined before stop is
        // set, so nothing can arrive later than this.
        gate.runFrame([] {});
    });
    // A post made before takeOver would be Refused, and the posters expect Queued.
    while (!engineStarted.load()) {
        std::this_thread::yield();
    }
    constexpr int kThreads = 4, kEach = 5000;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                const auto outcome = gate.post([&] {
                    if (std::this_thread::get_id() != engineId) {
                        ++wrongThread;
                    }
                    ++counter;
                });
                EXPECT_EQ(outcome, Outcome::Queued);
                if (i % 97 == 0) {
                    std::this_thread::yield();
                }
            }
        });
    }
    for (auto& p : posters) {
        p.join();
    }
    stop = true;
    engine.join();
    // 4 threads with 5000 posts give 20000; a lost call would make the sum smaller and a repeated
    // one larger.
    EXPECT_EQ(counter, kThreads * kEach);
    EXPECT_EQ(wrongThread.load(), 0);
}

} // namespace
} // namespace pilo
