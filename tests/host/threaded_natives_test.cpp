// The natives called from more than one thread: engine work stays on the thread of the
// last native init; other threads' calls wait for its next frame.

#include "common/game_status.h"
#include "core/game_state.h"
#include "engine/backend/null/null_audio.h"
#include "engine/backend/null/null_renderer.h"
#include "engine/director.h"
#include "harness/game_harness.h"
#include "host/host_lifecycle.h"
#include "host/threaded_natives.h"

#include <gtest/gtest.h>
#include <thread>

namespace pilo::testing {
namespace {

size_t linesWith(const LogCapture& log, const std::string& text)
{
    size_t n = 0;
    for (const auto& line : log.lines()) {
        n += line.find(text) != std::string::npos;
    }
    return n;
}

class ThreadedNativesTest : public ::testing::Test {
protected:
    ThreadedNativesTest()
    {
        threaded::resetForTests();
        lifecycle.resetToDefaults();
        lifecycle.setBackends({[] { return std::make_unique<NullRenderer>(); },
                               [] { return std::make_unique<NullAudio>(); }});
    }
    ~ThreadedNativesTest() override
    {
        lifecycle.setBackends({});
        lifecycle.resetToDefaults();
        threaded::resetForTests();
    }
    template <class F> static void onAnotherThread(F f) { std::thread(f).join(); }

    GameHarness harness;
    HostLifecycle& lifecycle = HostLifecycle::instance();
};

TEST_F(ThreadedNativesTest, BeforeInitEveryNativeDoesNothingAndLogsOnce)
{
    LogCapture log;
    const auto frames = Director::instance().frameCount();
    for (int i = 0; i < 3; ++i) {
        threaded::render(1.0f / 60);
        threaded::touch(0, 1, 10, 10);
        threaded::pause();
        threaded::callback(0x5100);
    }
    EXPECT_EQ(Director::instance().frameCount(), frames);
    EXPECT_FALSE(lifecycle.isStarted());
    EXPECT_EQ(linesWith(log, "before native init"), 1u);
    EXPECT_EQ(threaded::gate().queuedCount(), 0u);
}

TEST_F(ThreadedNativesTest, APauseFromAnotherThreadWaitsForTheNextFrameOnTheEngineThread)
{
    threaded::init(320, 480);
    ASSERT_TRUE(lifecycle.isStarted());
    onAnotherThread([] { threaded::pause(); });
    EXPECT_FALSE(Director::instance().isPaused());
    EXPECT_EQ(threaded::gate().queuedCount(), 1u);
    threaded::render(1.0f / 60);
    EXPECT_TRUE(Director::instance().isPaused());
    onAnotherThread([] { threaded::resume(); });
    threaded::render(1.0f / 60);
    EXPECT_FALSE(Director::instance().isPaused());
}

TEST_F(ThreadedNativesTest, StatusOnAnotherThreadIsTheOnePublishedAtTheLastFrame)
{
    threaded::init(320, 480);
    EXPECT_EQ(threaded::gameStatus(), 2);
    GameState opening; // as the opening of a game
    opening.waitingStart = true;
    GameStatus::sharedInstance()->play = &opening;
    int seen = -1;
    onAnotherThread([&] { seen = threaded::gameStatus(); });
    EXPECT_EQ(seen, 2);
    threaded::render(1.0f / 60);
    onAnotherThread([&] { seen = threaded::gameStatus(); });
    EXPECT_EQ(seen, 0);
    GameStatus::sharedInstance()->resetToDefaults();
}

TEST_F(ThreadedNativesTest, FramesAndInitFromAnotherThreadWhileOneRendersAreRefusedWithOneLine)
{
    threaded::init(320, 480);
    const auto frames = Director::instance().frameCount();
    LogCapture log;
    onAnotherThread([] {
        threaded::render(1.0f / 60);
        threaded::render(1.0f / 60);
    });
    EXPECT_EQ(Director::instance().frameCount(), frames);
    EXPECT_EQ(linesWith(log, "frame refused"), 1u);

    // Native init from elsewhere while the engine thread is inside a frame.
    bool refusedInside = false;
    threaded::gate().runFrame([&] {
        onAnotherThread([] { threaded::init(640, 960); });
        refusedInside = log.contains("native init refused");
    });
    EXPECT_TRUE(refusedInside);
    EXPECT_EQ(Director::instance().winSize().width, 320);
    EXPECT_TRUE(threaded::gate().onEngineThread());
}

TEST_F(ThreadedNativesTest, ALaterInitOnANewThreadMakesItTheEngineThread)
{
    threaded::init(320, 480);
    std::thread glThread([] {
        threaded::init(320, 480);
        EXPECT_TRUE(threaded::gate().onEngineThread());
        threaded::render(1.0f / 60);
    });
    glThread.join();
    EXPECT_FALSE(threaded::gate().onEngineThread());
    LogCapture log;
    threaded::render(1.0f / 60);
    EXPECT_TRUE(log.contains("frame refused"));
}

// A host that begins touches and never ends them must not grow the engine's table.
TEST_F(ThreadedNativesTest, TouchesThatNeverEndAreBounded)
{
    threaded::init(320, 480);
    for (int id = 0; id < 100000; ++id) {
        threaded::touch(0, id, 5, 5);
    }
    EXPECT_LE(threaded::liveTouchCount(), 16u);
    for (int id = 0; id < 100000; ++id) {
        threaded::touch(3, id, 5, 5);
    }
    EXPECT_EQ(threaded::liveTouchCount(), 0u);
}

// A host that draws only on request stops asking while nothing moves, and a call
// queued from another thread asks for the frame that runs it.
TEST_F(ThreadedNativesTest, FramesAreWantedWhileSomethingMovesOrACallWaits)
{
    threaded::init(320, 480);
    threaded::render(1.0f / 60);
    EXPECT_TRUE(threaded::wantsFrames()); // the splash is fading in
    threaded::pause();
    threaded::render(1.0f / 60); // draws the pause itself
    bool seen = true;
    onAnotherThread([&] { seen = threaded::wantsFrames(); });
    EXPECT_FALSE(seen);
    onAnotherThread([] { threaded::resume(); });
    EXPECT_TRUE(threaded::wantsFrames());
    threaded::render(1.0f / 60);
    EXPECT_FALSE(Director::instance().isPaused());
    EXPECT_TRUE(threaded::wantsFrames());
}

} // namespace
} // namespace pilo::testing
