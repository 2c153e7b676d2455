// What the host's three natives do once the JNI layer has handed them over.

#include "common/game_status.h"
#include "core/game_state.h"
#include "engine/actions/actions.h"
#include "harness/game_harness.h"
#include "host/native_entry.h"
#include "host_test_screens.h"

#include <gtest/gtest.h>

namespace pilo::testing {
namespace {

class NativeEntryTest : public ::testing::Test {
protected:
    // A recording host, and a screen that handed it one advertisement call-back counting
    // its runs in `runs`; `handle` is what the host was given.
    void handOutCallback(int& runs, int64_t& handle)
    {
        auto host = std::make_unique<RecordingHost>();
        RecordingHost* recorded = host.get();
        setHostServices(std::move(host));
        auto* screen = runScreen<RouteButtonScreen>();
        java_showAds(CallFunc::create([&runs] { ++runs; }), screen);
        ASSERT_EQ(recorded->ads.size(), 1u);
        handle = recorded->ads[0];
    }

    GameHarness harness;
    GameStatus& status = *GameStatus::sharedInstance();
};

TEST_F(NativeEntryTest, GameStatusCodes)
{
    struct Case {
        bool waitingStart, playing, paused, playEnded;
        int code;
    };
    const Case cases[] = {
        {false, false, false, false, 2}, // menus
        {true, false, false, false, 0},  // the opening
        {false, true, false, false, 0},  // play
        {false, true, true, false, 1},   // the pause panel
        {false, true, false, true, 2},   // ended, result panel
        {false, false, true, false, 2},  // paused flag alone is no game
        {true, true, true, true, 0},     // ended: only the opening counts
    };
    EXPECT_EQ(nativeGetGameStatus(), 2); // no play scene at all
    GameState play;
    status.play = &play;
    for (const auto& c : cases) {
        play.waitingStart = c.waitingStart;
        play.playing = c.playing;
        play.paused = c.paused;
        play.playEnded = c.playEnded;
        EXPECT_EQ(nativeGetGameStatus(), c.code)
            << c.waitingStart << c.playing << c.paused << c.playEnded;
    }
    status.play = nullptr;
}

TEST_F(NativeEntryTest, StatusFollowsAPlayScene)
{
    runScreen<RouteButtonScreen>();
    EXPECT_EQ(nativeGetGameStatus(), 2);
    Director::instance().reset();

    Ref<Scene> scene = PlayLayer::scene();
    ASSERT_TRUE(scene);
    auto* play = dynamic_cast<PlayLayer*>(scene->getChildByTag(PlayLayer::kSceneTag));
    Director::instance().runWithScene(scene);
    EXPECT_EQ(nativeGetGameStatus(), 0);
    ASSERT_TRUE(harness.stepUntil([&] { return play->state().playing; }, 60 * 10));
    EXPECT_EQ(nativeGetGameStatus(), 0);
    nativeShowPausePopup();
    EXPECT_EQ(nativeGetGameStatus(), 1);
}

TEST_F(NativeEntryTest, PausePopupActsOnlyOnThePlayLayer)
{
    Ref<Scene> scene = PlayLayer::scene();
    ASSERT_TRUE(scene);
    auto* play = dynamic_cast<PlayLayer*>(scene->getChildByTag(PlayLayer::kSceneTag));
    Director::instance().runWithScene(scene);
    nativeShowPausePopup();
    EXPECT_NE(play->panels().popupLayer(), nullptr);
    Director::instance().reset();
    status.resetToDefaults();

    // Another screen, and a scene whose tag-99 child is something else.
    runScreen<RouteButtonScreen>();
    nativeShowPausePopup();
    Director::instance().reset();
    runScreen<RouteButtonScreen>(PlayLayer::kSceneTag);
    nativeShowPausePopup();
    EXPECT_EQ(nativeGetGameStatus(), 2);
    EXPECT_FALSE(Director::instance().isPaused());
}

TEST_F(NativeEntryTest, CallbackRunsOnceForItsHandleOnly)
{
    int runs = 0;
    int64_t handle = 0;
    ASSERT_NO_FATAL_FAILURE(handOutCallback(runs, handle));

    LogCapture log;
    for (int64_t stray : {int64_t(0), handle + 1, -handle, int64_t(handle & 0xFFFFFFFF) << 32}) {
        nativeCallback(stray);
    }
    harness.step(3);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(log.contains("call-back handle 0"));

    nativeCallback(handle);
    EXPECT_EQ(runs, 0); // runs as an action on its screen, in the next frame
    harness.step();
    EXPECT_EQ(runs, 1);
    nativeCallback(handle);
    harness.step(3);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(log.contains("call-back handle " + std::to_string(handle)));
}

// A live handle with high bits set is refused, not cut to its low bits; the handle
// itself still answers afterwards.
TEST_F(NativeEntryTest, AHandleWithHighBitsSetIsRefused)
{
    int runs = 0;
    int64_t handle = 0;
    ASSERT_NO_FATAL_FAILURE(handOutCallback(runs, handle));
    ASSERT_EQ(handle >> 32, 0) << "handles are handed out within 32 bits";

    LogCapture log;
    for (int64_t high : {int64_t(0x7ABC) << 32, int64_t(1) << 40, INT64_MIN}) {
        nativeCallback(handle | high);
    }
    harness.step(2);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(log.contains("has high bits set; refused"));
    nativeCallback(handle);
    harness.step();
    EXPECT_EQ(runs, 1);
}

// A host that never answers: what is kept for it stays bounded; the oldest request is
// forgotten and the newest still answers.
TEST_F(NativeEntryTest, UnansweredAdvertisementRequestsAreBounded)
{
    auto host = std::make_unique<RecordingHost>();
    RecordingHost* recorded = host.get();
    setHostServices(std::move(host));
    auto* screen = runScreen<RouteButtonScreen>();
    int runs = 0;
    LogCapture log;
    for (int i = 0; i < 1000; ++i) {
        java_showAds(CallFunc::create([&] { ++runs; }), screen);
    }
    ASSERT_EQ(recorded->ads.size(), 1000u);
    EXPECT_LE(pendingCallbackCount(), 8u);
    EXPECT_TRUE(log.contains("never answered"));
    nativeCallback(recorded->ads.front());
    harness.step();
    EXPECT_EQ(runs, 0);
    nativeCallback(recorded->ads.back());
    harness.step();
    EXPECT_EQ(runs, 1);
    clearPendingCallbacks();
}

} // namespace
} // namespace pilo::testing
