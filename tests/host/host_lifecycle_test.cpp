// Native init: the first call starts the engine with the drawing size, later calls
// re-create the drawing state and tell the game it has come back.

#include "engine/backend/null/null_audio.h"
#include "engine/backend/null/null_renderer.h"
#include "engine/notification_center.h"
#include "engine/texture.h"
#include "harness/game_harness.h"
#include "host/host_lifecycle.h"
#include "host_test_screens.h"
#include "screens/splash.h"

#include <cmath>
#include <gtest/gtest.h>

namespace pilo::testing {
namespace {

// HostLifecycle is a single shared object, so the fixture returns it to its defaults both before
// and after each test. Its renderer factory notes every renderer it makes, which lets the tests
// count how often the drawing state was built.
class HostLifecycleTest : public ::testing::Test {
protected:
    HostLifecycleTest()
    {
        lifecycle.resetToDefaults();
        lifecycle.setBackends({[this] {
                                   auto r = std::make_unique<NullRenderer>();
                                   renderers.push_back(r.get());
                                   // Recording is what lets a test look through lastFrame for the
                                   // quads that were drawn.
                                   r->setRecording(true);
                                   return r;
                               },
                               [] { return std::make_unique<NullAudio>(); }});
        NotificationCenter::instance().addObserver(this, kComeToForegroundEvent,
                                                   [this](Object*) { ++foregroundEvents; });
    }
    // The observer and the renderer factory both capture this fixture, so they are taken out
    // before its members are destroyed.
    ~HostLifecycleTest() override
    {
        NotificationCenter::instance().removeAllObservers(this);
        lifecycle.setBackends({});
        lifecycle.resetToDefaults();
    }

    GameHarness harness;
    HostLifecycle& lifecycle = HostLifecycle::instance();
    // The tests stop following an earlier pointer once a later init has given the director a new
    // renderer.
    std::vector<NullRenderer*> renderers; // owned by the director
    int foregroundEvents = 0;
};

TEST_F(HostLifecycleTest, FirstInitStartsTheEngineAtTheDrawingSize)
{
    // True marks the call that started the engine; the later inits in these tests return false.
    EXPECT_TRUE(lifecycle.nativeInit(640, 1136));
    EXPECT_TRUE(lifecycle.isStarted());
    auto& d = Director::instance();
    EXPECT_EQ(d.winSize().width, 640);
    EXPECT_EQ(d.winSize().height, 1136);
    EXPECT_EQ(d.winSizeInPixels().height, 1136);
    ASSERT_EQ(renderers.size(), 1u);
    EXPECT_EQ(d.renderer(), renderers[0]);
    EXPECT_NE(harness.screenAs<Splash>(), nullptr);
    EXPECT_EQ(foregroundEvents, 0);
}

TEST_F(HostLifecycleTest, LaterInitsRedrawWithAFreshRendererAndPostTheForegroundEvent)
{
    ASSERT_TRUE(lifecycle.nativeInit(320, 480));
    // A picture made in memory, so the check does not depend on the asset files.
    auto texture = Texture::create(2, 2, std::vector<uint8_t>(16, 200), false);
    auto sprite = Sprite::createWithTexture(texture);
    Scene* scene = Director::instance().runningScene();
    scene->addChild(sprite, 50);
    lifecycle.renderFrame(1.0f / 60);
    // Looks for the texture by address among the last frame's quads, so other things drawn by the
    // splash do not matter.
    auto drew = [&](NullRenderer* r) {
        for (const auto& q : r->lastFrame()) {
            if (q.texture == texture.get()) {
                return true;
            }
        }
        return false;
    };
    // Without this check on the first renderer, a picture that was never visible could not be told
    // from one lost by the second init.
    ASSERT_TRUE(drew(renderers[0]));

    EXPECT_FALSE(lifecycle.nativeInit(320, 480));
    EXPECT_EQ(foregroundEvents, 1);
    ASSERT_EQ(renderers.size(), 2u);
    EXPECT_EQ(Director::instance().renderer(), renderers[1]);
    // The same scene pointer shows that the game went on and was not launched again.
    EXPECT_EQ(Director::instance().runningScene(), scene);
    EXPECT_EQ(Director::instance().winSize().width, 320);
    lifecycle.renderFrame(1.0f / 60);
    EXPECT_TRUE(drew(renderers[1]));

    // A third init posts the event once more: one event for each init after the first.
    lifecycle.nativeInit(320, 480);
    EXPECT_EQ(foregroundEvents, 2);
}

// Rotation, split screen or a folding screen: a later init with another size refits the
// running screen as a desktop window resize does.
TEST_F(HostLifecycleTest, ALaterInitWithANewSizeRefitsTheRunningScreen)
{
    ASSERT_TRUE(lifecycle.nativeInit(1080, 1920));
    Screen* screen = harness.screen();
    ASSERT_NE(screen, nullptr);
    // Copied before the second init, because the same screen object is refitted in place and its
    // geometry changes.
    const float tallScale = screen->geometry().screenScale;

    EXPECT_FALSE(lifecycle.nativeInit(720, 1280));
    auto& d = Director::instance();
    EXPECT_EQ(d.winSize().width, 720);
    EXPECT_EQ(d.winSizeInPixels().height, 1280);
    EXPECT_EQ(harness.screen(), screen);
    // Both sizes have the same 9 to 16 shape, so the scale shrinks by exactly the ratio of the
    // widths, 720 / 1080 or two thirds.
    EXPECT_FLOAT_EQ(screen->geometry().screenScale, tallScale * 720 / 1080);
    EXPECT_EQ(screen->geometry().screenSize.width, 720);
    EXPECT_EQ(foregroundEvents, 1);

    LogCapture log;
    // One bad dimension is enough to refuse the whole size, so the width stays at 720 although
    // 1280 is a good height.
    EXPECT_FALSE(lifecycle.nativeInit(0, 1280)); // unusable: the size stays
    EXPECT_EQ(d.winSize().width, 720);
    EXPECT_TRUE(log.contains("not usable"));
}

TEST_F(HostLifecycleTest, AnUnusableSizeStartsAtTheBaseSize)
{
    LogCapture log;
    // Unlike a later init, the first has no earlier size to keep, so it falls back to 320 x 480
    // and still starts.
    lifecycle.nativeInit(0, -5);
    EXPECT_EQ(Director::instance().winSize().width, 320);
    EXPECT_EQ(Director::instance().winSize().height, 480);
    EXPECT_TRUE(log.contains("not usable"));
}

TEST_F(HostLifecycleTest, FramesWaitForTheStartAndIgnoreBrokenTimes)
{
    // Before the first init a frame must do nothing, which the unchanged frame count shows.
    const auto before = Director::instance().frameCount();
    lifecycle.renderFrame(1.0f / 60);
    EXPECT_EQ(Director::instance().frameCount(), before);

    lifecycle.nativeInit(320, 480);
    auto* screen = harness.screen();
    ASSERT_NE(screen, nullptr);
    int calls = 0;
    // The delay lies between two frames of 1/60 s (0.033 s) and three (0.05 s). If any one of the
    // three broken times counted as nothing, the call would not have come by the end of the loop.
    screen->router().delayCallFunc(0.04f, [&] { ++calls; });
    LogCapture log;
    // Not a number, negative and infinite are three separate ways for a time to be broken, and
    // each has to be replaced before it reaches the timers.
    for (float broken : {NAN, -1.0f, INFINITY}) {
        lifecycle.renderFrame(broken);
    }
    // Each broken time counts as one frame interval: the third frame passes 0.04 s.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.contains("not usable"));
}

} // namespace
} // namespace pilo::testing
