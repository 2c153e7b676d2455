// The engine gate on its own: no engine, no JNI, so the thread sanitizer can watch it.
#include "host/engine_gate.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pilo {
namespace {

using Outcome = EngineGate::Outcome;

// Until some thread has called takeOver there is no engine thread to run a call or to wait for, so
// a post is refused and not kept for later.
TEST(EngineGate, NothingRunsOrQueuesBeforeAnEngineThread)
{
    EngineGate gate;
    int ran = 0;
    EXPECT_EQ(gate.runFrame([&] { ++ran; }), Outcome::Refused);
    EXPECT_EQ(gate.post([&] { ++ran; }), Outcome::Refused);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(gate.queuedCount(), 0u);
}

TEST(EngineGate, CallsFromAnotherThreadRunInOrderAtTheNextFrameOnTheEngineThread)
{
    EngineGate gate;
    const auto engine = std::this_thread::get_id();
    gate.takeOver([] {});
    // Neither vector needs a lock: the posting thread only queues the calls that fill them, and
    // they run on this thread after the join.
    std::vector<int> order;
    std::vector<std::thread::id> where;
    std::thread other([&] {
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(gate.post([&, i] {
                order.push_back(i);
                where.push_back(std::this_thread::get_id());
            }),
                      Outcome::Queued);
        }
    });
    other.join();
    EXPECT_TRUE(order.empty());
    // The frame's own work adds 99, which shows that the queue is emptied before that work and not
    // after it.
    gate.runFrame([&] { order.push_back(99); });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 99}));
    for (auto id : where) {
        EXPECT_EQ(id, engine);
    }
}

// A post from the engine thread must neither queue nor wait for the frame it is called from: a
// gate that waited for its own running frame would hang here.
TEST(EngineGate, ACallOnTheEngineThreadRunsAtOnceEvenInsideAFrame)
{
    EngineGate gate;
    gate.takeOver([] {});
    int ran = 0;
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
        EXPECT_EQ(gate.runFrame([&] { ran = true; }), Outcome::Refused);
        EXPECT_FALSE(ran);
    });
    other.join();
}

// The engine thread is held inside a frame by a condition variable, so the refused take-over meets
// a running frame by construction and not by lucky timing.
TEST(EngineGate, TakeOverIsRefusedWhileAnotherThreadRunsAFrameAndAllowedAfter)
{
    EngineGate gate;
    gate.takeOver([] {});
    std::mutex m;
    std::condition_variable cv;
    bool inFrame = false, release = false;
    std::thread engine([&] {
        gate.takeOver([] {});
        gate.runFrame([&] {
            std::unique_lock lock(m);
            inFrame = true;
            cv.notify_all();
            cv.wait(lock, [&] { return release; });
        });
    });
    {
        std::unique_lock lock(m);
        // Waiting for inFrame makes sure the other thread has taken over and is inside its frame.
        // The predicate also covers a notification sent before this wait began.
        cv.wait(lock, [&] { return inFrame; });
    }
    // The refusal must come back at once. A takeOver that waited for the frame to end would never
    // return, because the frame is released only further down by this same thread.
    EXPECT_EQ(gate.takeOver([] {}), Outcome::Refused);
    EXPECT_FALSE(gate.onEngineThread());
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    // After the join no frame can be running, so the next takeOver has nothing to be refused for.
    engine.join();
    // The old rendering thread is gone; a new one takes over and gets the frames.
    EXPECT_EQ(gate.takeOver([] {}), Outcome::Ran);
    EXPECT_TRUE(gate.onEngineThread());
    EXPECT_EQ(gate.runFrame([] {}), Outcome::Ran);
}

TEST(EngineGate, TheQueueIsBoundedAndDropsWhatDoesNotFit)
{
    EngineGate gate(3);
    // The engine role goes to a thread that has already ended, so posts from this thread have to
    // wait and nothing empties the queue.
    std::thread engine([&] { gate.takeOver([] {}); });
    engine.join();
    int ran = 0;
    std::vector<Outcome> outcomes;
    for (int i = 0; i < 5; ++i) {
        outcomes.push_back(gate.post([&] { ++ran; }));
    }
    // With a limit of 3 the first three posts fill the queue and the last two are turned away;
    // what already waits is not pushed out. The posts name no kind, so this also fixes the
    // default: such calls do not merge and may be dropped.
    EXPECT_EQ(outcomes, (std::vector<Outcome>{Outcome::Queued, Outcome::Queued, Outcome::Queued,
                                              Outcome::Dropped, Outcome::Dropped}));
    EXPECT_EQ(gate.queuedCount(), 3u);
}

TEST(EngineGate, ACallQueuedWhileAFrameDrainsWaitsForTheNextFrame)
{
    EngineGate gate;
    gate.takeOver([] {});
    // The outer call is queued from another thread; the inner one is posted by the engine thread
    // while it empties the queue. After this single frame neither is left waiting.
    std::thread other([&] { gate.post([&] { gate.post([] {}); }); });
    other.join();
    int frames = 0;
    gate.runFrame([&] { ++frames; });
    EXPECT_EQ(gate.queuedCount(), 0u);
    EXPECT_EQ(frames, 1);
}

// A new engine thread must finish its set-up before it runs older calls, since those may count on
// what the set-up builds.
TEST(EngineGate, ATakeOverRunsWhatWaitedAfterItsOwnSetUpOnTheNewThread)
{
    EngineGate gate;
    gate.takeOver([] {}); // this thread rendered until now
    std::vector<std::string> order;
    std::vector<std::thread::id> where;
    // The UI thread queues a call, then calls native init itself.
    std::thread ui([&] {
        EXPECT_EQ(gate.post([&] {
            order.push_back("queued");
            where.push_back(std::this_thread::get_id());
        }),
                  Outcome::Queued);
        EXPECT_EQ(gate.takeOver([&] {
            order.push_back("set-up");
            // A host method the set-up calls may answer at once: it runs now.
            EXPECT_EQ(gate.post([&] { order.push_back("answer"); }), Outcome::Ran);
            order.push_back("set-up done");
        }),
                  Outcome::Ran);
        // Checked on the UI thread right after takeOver returns: the waiting call has already run
        // here, without a runFrame.
        EXPECT_EQ(where, std::vector<std::thread::id>{std::this_thread::get_id()});
    });
    ui.join();
    EXPECT_EQ(order, (std::vector<std::string>{"set-up", "answer", "set-up done", "queued"}));
    EXPECT_EQ(gate.queuedCount(), 0u);
}

// A take-over by another thread that comes after the old engine thread has looked at
// the gate but before it takes the engine: the old thread must not go on as the engine.
TEST(EngineGate, WhatTheOldEngineThreadStartsAsATakeOverComesInIsNotRunOnIt)
{
    struct Case {
        const char* what;
        // Reduces the three entry points to one question, whether the work ran on the calling
        // thread, so that one loop can check them all.
        std::function<bool(EngineGate&, const EngineGate::Call&)> start; // true: ran here
    };
    const std::vector<Case> cases = {
        {"a frame",
         [](EngineGate& g, const EngineGate::Call& w) { return g.runFrame(w) == Outcome::Ran; }},
        {"a post",
         [](EngineGate& g, const EngineGate::Call& w) { return g.post(w) == Outcome::Ran; }},
        {"a status read",
         [](EngineGate& g, const EngineGate::Call& w) { return g.runIfEngineThread(w); }},
    };
    for (const Case& c : cases) {
        EngineGate gate;
        gate.takeOver([] {});
        std::thread::id newEngine;
        bool cameIn = false;
        // The hook lets another thread take over at exactly the moment in question, so the race
        // happens on every run and needs no sleeps.
        gate.setBeforeTurnForTests([&] {
            // Only the first call of the hook starts a take-over. Without the flag, a hook reached
            // again from the inner takeOver would start thread after thread.
            if (!cameIn) {
                cameIn = true;
                std::thread([&] {
                    newEngine = std::this_thread::get_id();
                    gate.takeOver([] {});
                }).join();
            }
        });
        std::vector<std::thread::id> ranOn;
        const bool ranHere = c.start(gate, [&] { ranOn.push_back(std::this_thread::get_id()); });
        ASSERT_TRUE(cameIn) << c.what;
        EXPECT_FALSE(ranHere) << c.what;
        EXPECT_TRUE(ranOn.empty()) << c.what << " ran on the thread that lost the engine";
        EXPECT_FALSE(gate.onEngineThread()) << c.what;
        // A post waits for the next engine thread's frame instead.
        gate.setBeforeTurnForTests({});
        std::thread::id next;
        std::thread([&] {
            next = std::this_thread::get_id();
            gate.takeOver([] {});
            gate.runFrame([] {});
        }).join();
        // Work that was refused leaves this empty. If work did wait, it must have run exactly once
        // and on the new engine thread, as the comparison with a one-element list demands.
        if (!ranOn.empty()) {
            EXPECT_EQ(ranOn, std::vector<std::thread::id>{next}) << c.what;
        }
    }
}

// The host's UI thread asks for the status while the engine renders: it must never hold
// the engine up, or frames would be refused.
TEST(EngineGate, RunIfEngineThreadFromAnotherThreadNeverTakesTheEngine)
{
    EngineGate gate;
    std::atomic<bool> started{false}, stop{false};
    std::atomic<int> refused{0}, frames{0};
    // Renders without pause and counts each frame that did not run, which is how a status read
    // that held the engine even briefly would show.
    std::thread engine([&] {
        gate.takeOver([] {});
        started = true;
        while (!stop.load()) {
            if (gate.runFrame([&] { ++frames; }) != Outcome::Ran) {
                ++refused;
            }
        }
    });
    // Without this wait some of the reads could come before there is an engine thread and would
    // test nothing.
    while (!started.load()) {
        std::this_thread::yield();
    }
    int ranHere = 0;
    for (int i = 0; i < 20000; ++i) {
        ranHere += gate.runIfEngineThread([] {}) ? 1 : 0;
    }
    // Set only after the last read, so the engine keeps rendering throughout the loop of 20000
    // reads.
    stop = true;
    engine.join();
    EXPECT_EQ(ranHere, 0);
    EXPECT_EQ(refused.load(), 0);
    // Zero refusals would mean nothing if no frame had run at all.
    EXPECT_GT(frames.load(), 0);
}

// What may be merged or dropped when calls pile up, and what never is.
TEST(EngineGate, WaitingCallsMergeInTheirStreamAndOnlyBoundedOnesAreDropped)
{
    using Kind = EngineCallKind;
    // The fields are, in order, the stream, whether a call may replace a waiting one of its
    // stream, and whether the limit applies to it. Moves merge and may be dropped, an end is kept
    // apart but may be dropped, a state merges and is never dropped, and an answer does neither.
    const Kind moveOf1{1, true, true}, moveOf2{2, true, true}, endOf1{1, false, true};
    const Kind state{9, true, false}, answer{0, false, false};
    struct Post {
        Kind kind;
        std::string name;
    };
    struct Case {
        const char* what;
        size_t limit;
        std::vector<Post> posts;
        std::vector<std::string> ran;
        size_t dropped;
    };
    // In the limit case with six posts, "1" and "2" fill the two places and "3" is dropped; "x",
    // "y" and "s" are not bounded and go in beyond the limit, so five run. With a limit of 1, "b"
    // takes over the place of "a" and only "p" finds no room. A merge looks past other streams, as
    // "b" does past "p", but not past a call of its own stream that does not merge, such as "end".
    const std::vector<Case> cases = {
        {"moves of one stream leave the newest, in the oldest's place",
         8,
         {{moveOf1, "a"}, {answer, "x"}, {moveOf1, "b"}, {moveOf1, "c"}},
         {"c", "x"},
         0},
        {"a call of the stream that does not merge keeps moves apart",
         8,
         {{moveOf1, "a"}, {endOf1, "end"}, {moveOf1, "b"}},
         {"a", "end", "b"},
         0},
        {"another stream's moves stay their own",
         8,
         {{moveOf1, "a"}, {moveOf2, "p"}, {moveOf1, "b"}},
         {"b", "p"},
         0},
        {"past the limit bounded calls are dropped, the others kept",
         2,
         {{endOf1, "1"}, {moveOf2, "2"}, {endOf1, "3"}, {answer, "x"}, {answer, "y"}, {state, "s"}},
         {"1", "2", "x", "y", "s"},
         1},
        {"a merge needs no room", 1, {{moveOf1, "a"}, {moveOf1, "b"}, {moveOf2, "p"}}, {"b"}, 1},
        {"a pause and a resume waiting together leave the last state",
         2,
         {{state, "pause"}, {state, "resume"}, {state, "pause"}, {state, "resume"}},
         {"resume"},
         0},
    };
    for (const Case& c : cases) {
        EngineGate gate(c.limit);
        // As this thread is not the engine, each post below has to wait, and the whole list piles
        // up before anything runs.
        std::thread([&] { gate.takeOver([] {}); }).join();
        std::vector<std::string> ran;
        size_t dropped = 0;
        for (const Post& p : c.posts) {
            const auto outcome = gate.post([&ran, name = p.name] { ran.push_back(name); }, p.kind);
            // A merged call is not a dropped one, although the call it replaced never runs: the
            // pause and resume case posts four calls, runs one and counts no drops.
            dropped += outcome == Outcome::Dropped ? 1 : 0;
        }
        // A fresh thread takes over and empties the queue. The join makes its writes to ran
        // visible to the checks below.
        std::thread([&] {
            gate.takeOver([] {});
            gate.runFrame([] {});
        }).join();
        EXPECT_EQ(ran, c.ran) << c.what;
        EXPECT_EQ(dropped, c.dropped) << c.what;
    }
}

// Many posting threads against a rendering thread: every call runs exactly once, on the
// engine thread, and never while a frame's own work runs.
TEST(EngineGate, PostsFromManyThreadsAtRandomMomentsAllRunOnceOnTheEngineThread)
{
    // The limit of 1048576 lies far above the 20000 posts made here, so none can be dropped even
    // if the engine falls behind.
    EngineGate gate(1 << 20);
    std::atomic<bool> engineStarted{false};
    std::atomic<bool> stop{false};
    std::atomic<int> wrongThread{0};
    int counter = 0; // touched only by engine work: the sanitizer checks that
    std::thread::id engineId;
    std::thread engine([&] {
        // Written before engineStarted is set, and the posters start only after that flag has been
        // seen, so the calls can read it without a lock.
        engineId = std::this_thread::get_id();
        gate.takeOver([] {});
        engineStarted = true;
        while (!stop.load()) {
            // Adding zero leaves the count alone but still touches the variable, so the sanitizer
            // would report a posted call running on another thread during a frame's work.
            gate.runFrame([&] { counter += 0; });
        }
        // Calls may have arrived after the loop's last frame emptied the queue. The flag is set
        // only once all posters have ended, so this frame finds everything that is left.
        gate.runFrame([] {});
    });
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
                // Yielding now and then, at 0, 97, 194 and so on, varies how the posts fall
                // between the frames.
                if (i % 97 == 0) {
                    std::this_thread::yield();
                }
            }
        });
    }
    for (auto& p : posters) {
        p.join();
    }
    // Must come after the posters are joined; set earlier, it could end the engine's loop and its
    // final frame with posts still to come.
    stop = true;
    engine.join();
    // A lost call would leave the count below 20000 and one run twice would push it above.
    EXPECT_EQ(counter, kThreads * kEach);
    EXPECT_EQ(wrongThread.load(), 0);
}

} // namespace
} // namespace pilo
