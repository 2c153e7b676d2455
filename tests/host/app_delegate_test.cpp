// The application delegate: launch, and what going to the background and coming back
// do on the play screen and elsewhere.

#include "common/game_status.h"
#include "common/screen_registry.h"
#include "engine/audio_engine.h"
#include "harness/game_harness.h"
#include "host/app_delegate.h"
#include "host/native_entry.h"
#include "host_test_screens.h"
#include "screens/splash.h"

#include <gtest/gtest.h>

namespace pilo::testing {
namespace {

class AppDelegateTest : public ::testing::Test {
protected:
    GameHarness harness;
    AppDelegate delegate;
    GameStatus& status = *GameStatus::sharedInstance();

    size_t musicEvents(const std::string& entry) const
    {
        return AudioEngine::instance().countOf(entry);
    }

    PausablePlay* runPlay()
    {
        Ref<Scene> scene = Game::sceneWith<PausablePlay>();
        EXPECT_TRUE(scene);
        Director::instance().runWithScene(scene);
        return dynamic_cast<PausablePlay*>(scene->getChildByTag(Game::kSceneTag));
    }

    PausablePlay* runPlayUntilABlockIsDealt()
    {
        PausablePlay* play = runPlay();
        EXPECT_TRUE(harness.stepUntil([&] { return play->state().playing; }, 60 * 10));
        return play;
    }
};

TEST_F(AppDelegateTest, LaunchSetsTheFrameIntervalAndRunsTheSplash)
{
    Director::instance().setAnimationInterval(0.5);
    EXPECT_TRUE(delegate.applicationDidFinishLaunching());
    EXPECT_DOUBLE_EQ(Director::instance().animationInterval(), 1.0 / 60);
    EXPECT_NE(harness.screenAs<Splash>(), nullptr);
}

TEST_F(AppDelegateTest, AwayFromPlayTheDirectorPausesAndResumes)
{
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn);
        status.bgMusicOn = musicOn;
        AudioEngine::instance().clearHistory();
        runScreen<RouteButtonScreen>();

        delegate.applicationDidEnterBackground();
        EXPECT_TRUE(Director::instance().isPaused());
        EXPECT_EQ(musicEvents("pause-music"), 1u);

        delegate.applicationWillEnterForeground();
        EXPECT_FALSE(Director::instance().isPaused());
        EXPECT_EQ(musicEvents("resume-music"), musicOn ? 1u : 0u);
        Director::instance().reset();
    }
}

TEST_F(AppDelegateTest, BackgroundDuringPlayOpensThePausePanelAndForegroundKeepsIt)
{
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn);
        status.resetToDefaults();
        status.bgMusicOn = musicOn;
        AudioEngine::instance().clearHistory();
        PausablePlay* play = runPlayUntilABlockIsDealt();
        ASSERT_NE(play, nullptr);

        delegate.applicationDidEnterBackground();
        EXPECT_EQ(play->pauseRequests, 1);
        EXPECT_EQ(nativeGetGameStatus(), 1);
        EXPECT_EQ(musicEvents("pause-music"), 1u);

        delegate.applicationWillEnterForeground();
        EXPECT_TRUE(Director::instance().isPaused()); // the panel stays up
        EXPECT_EQ(nativeGetGameStatus(), 1);
        EXPECT_EQ(musicEvents("resume-music"), musicOn ? 1u : 0u);
        Director::instance().reset();
    }
}

TEST_F(AppDelegateTest, DuringPlayTheDelegateLeavesTheDirectorToThePanel)
{
    PausablePlay* play = runPlayUntilABlockIsDealt();
    ASSERT_NE(play, nullptr);
    play->pausesDirector = false;
    delegate.applicationDidEnterBackground();
    EXPECT_EQ(play->pauseRequests, 1);
    EXPECT_FALSE(Director::instance().isPaused());
}

TEST_F(AppDelegateTest, BackgroundWhilePausedDoesNotAskForThePanelAgain)
{
    PausablePlay* play = runPlayUntilABlockIsDealt();
    ASSERT_NE(play, nullptr);
    play->selPauseMenu();
    delegate.applicationDidEnterBackground();
    EXPECT_EQ(play->pauseRequests, 1);
    EXPECT_TRUE(Director::instance().isPaused());
}

TEST_F(AppDelegateTest, DuringTheOpeningTheDirectorPausesAndResumes)
{
    PausablePlay* play = runPlay();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->state().waitingStart);
    ASSERT_FALSE(play->state().playing);
    delegate.applicationDidEnterBackground();
    EXPECT_EQ(play->pauseRequests, 0);
    EXPECT_TRUE(Director::instance().isPaused());
    EXPECT_EQ(nativeGetGameStatus(), 0);
    delegate.applicationWillEnterForeground();
    EXPECT_FALSE(Director::instance().isPaused());
}

} // namespace
} // namespace pilo::testing
