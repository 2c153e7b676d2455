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

// Members are built in the order they are declared, so the harness has reset the game context
// before status is bound to the shared game status.
class AppDelegateTest : public ::testing::Test {
protected:
    GameHarness harness;
    AppDelegate delegate;
    GameStatus& status = *GameStatus::sharedInstance();

    size_t musicEvents(const std::string& entry) const
    {
        return AudioEngine::instance().countOf(entry);
    }

    // Steps no frame, so the caller gets the play while it is still in its opening. The result is
    // null if the tagged child is not a PlayLayer, which is why callers assert on it.
    PlayLayer* runPlay()
    {
        Ref<Scene> scene = PlayLayer::scene();
        EXPECT_TRUE(scene);
        Director::instance().runWithScene(scene);
        return dynamic_cast<PlayLayer*>(scene->getChildByTag(PlayLayer::kSceneTag));
    }

    // Allows 600 frames, ten seconds at the default step. The check is an EXPECT because gtest's
    // fatal assertions cannot be used in a function that returns a value.
    PlayLayer* runPlayUntilABlockIsDealt()
    {
        PlayLayer* play = runPlay();
        EXPECT_TRUE(harness.stepUntil([&] { return play->state().playing; }, 60 * 10));
        return play;
    }
};

TEST_F(AppDelegateTest, LaunchSetsTheFrameIntervalAndRunsTheSplash)
{
    // Starts from a different interval, so the check below fails if launch sets none.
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
        // The pause is sent whether or not music is on, but the resume depends on the player's
        // setting.
        EXPECT_EQ(musicEvents("resume-music"), musicOn ? 1u : 0u);
        // The next pass has to start without this pass's scene running.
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
        PlayLayer* play = runPlayUntilABlockIsDealt();
        ASSERT_NE(play, nullptr);

        delegate.applicationDidEnterBackground();
        EXPECT_NE(play->panels().popupLayer(), nullptr);
        // The status is 1 while the panel is up, before and after the return to the foreground.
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
    PlayLayer* play = runPlayUntilABlockIsDealt();
    ASSERT_NE(play, nullptr);
    // A play the panel refuses (ended, though the rules still say playing): nothing
    // else pauses the director.
    play->state().playEnded = true;
    // The director would be paused here if the delegate did it itself during play; with the panel
    // refused, it keeps running.
    delegate.applicationDidEnterBackground();
    EXPECT_EQ(play->panels().popupLayer(), nullptr);
    EXPECT_FALSE(Director::instance().isPaused());
}

TEST_F(AppDelegateTest, BackgroundWhilePausedDoesNotAskForThePanelAgain)
{
    PlayLayer* play = runPlayUntilABlockIsDealt();
    ASSERT_NE(play, nullptr);
    play->panels().selPauseMenu();
    Sprite* panel = play->panels().popupLayer();
    ASSERT_NE(panel, nullptr);
    // Cleared after the panel is opened by hand, so a click sound from that opening is not counted
    // below.
    AudioEngine::instance().clearHistory();
    delegate.applicationDidEnterBackground();
    // The same pointer shows that the first panel was kept and not replaced by a second one.
    EXPECT_EQ(play->panels().popupLayer(), panel);
    EXPECT_EQ(musicEvents("effect sound/button_click.mp3"), 0u);
    EXPECT_TRUE(Director::instance().isPaused());
}

TEST_F(AppDelegateTest, DuringTheOpeningTheDirectorPausesAndResumes)
{
    PlayLayer* play = runPlay();
    ASSERT_NE(play, nullptr);
    // These two flags are what sets the opening apart from play: no block is dealt yet, so the
    // delegate treats the screen like any other.
    ASSERT_TRUE(play->state().waitingStart);
    ASSERT_FALSE(play->state().playing);
    delegate.applicationDidEnterBackground();
    EXPECT_EQ(play->panels().popupLayer(), nullptr);
    EXPECT_TRUE(Director::instance().isPaused());
    // The director is paused and still the status is 0, so the status does not simply mirror
    // isPaused.
    EXPECT_EQ(nativeGetGameStatus(), 0);
    delegate.applicationWillEnterForeground();
    EXPECT_FALSE(Director::instance().isPaused());
}

} // namespace
} // namespace pilo::testing
