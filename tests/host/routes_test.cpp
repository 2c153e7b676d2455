// The routes of the base layer: each builds its screen, swaps it in on the next frame
// through a white fade of 1.2 s, and blocks the old screen's buttons for 0.5 s.

#include "common/screen_registry.h"
#include "engine/backend/null/null_renderer.h"
#include "engine/transition.h"
#include "harness/game_harness.h"
#include "host_test_screens.h"

#include <gtest/gtest.h>
#include <map>

namespace pilo::testing {
namespace {

// The fixture registers and clears its stubs from this one list, so a screen left out of it would
// have no stub and would not be counted. Splash is here although no route below leads to it.
constexpr ScreenId kAllScreens[] = {ScreenId::Splash,      ScreenId::Menu, ScreenId::Play,
                                    ScreenId::StageSelect, ScreenId::Help, ScreenId::Option};

// Puts a stub builder behind each screen id, so a route can be followed without building the real
// screen. The stub counts its calls and returns an empty scene that is known by its tag.
class RoutesTest : public ::testing::Test {
protected:
    RoutesTest()
    {
        for (ScreenId id : kAllScreens) {
            registerScreen(id, [this, id] {
                // Counted before the failure check, so a route whose screen fails to build still
                // shows up as taken. The half-second test relies on this.
                ++built[id];
                if (failBuilds) {
                    return Ref<Scene>();
                }
                auto scene = Scene::create();
                // The tag carries the target's id, offset by 100, so a test can tell from the
                // running scene which stub arrived.
                scene->setTag(100 + int(id));
                return scene;
            });
        }
    }
    ~RoutesTest() override
    {
        for (ScreenId id : kAllScreens) {
            registerScreen(id, {}); // nothing may call back into this fixture later
        }
    }

    // Being a member, the harness exists before the constructor body registers the stubs and is
    // still there when the destructor body clears them.
    GameHarness harness;
    std::map<ScreenId, int> built;
    bool failBuilds = false;
};

struct RouteCase {
    const char* name;
    void (Router::*route)();
    ScreenId target;
};

TEST_F(RoutesTest, EachRouteFadesThroughWhiteToItsScreenOnTheNextFrame)
{
    const RouteCase cases[] = {
        {"goMenu", &Router::goMenu, ScreenId::Menu},
        {"goClassic", &Router::goClassic, ScreenId::Play},
        {"goAction", &Router::goAction, ScreenId::StageSelect},
        {"goHelp", &Router::goHelp, ScreenId::Help},
        {"goOption", &Router::goOption, ScreenId::Option},
        {"dismissAdsView", &Router::dismissAdsView, ScreenId::Play},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ends with its target scene running, so each route starts again from a
        // fresh director and zero counts.
        Director::instance().reset();
        built.clear();
        auto* screen = runScreen<RouteButtonScreen>();
        harness.step();

        (screen->router().*c.route)();
        // The target is built inside the route call itself; only the swap waits for a frame.
        EXPECT_EQ(built[c.target], 1);
        EXPECT_FALSE(screen->router().isAvailable());
        // Still the old scene until the next frame has run.
        EXPECT_EQ(Director::instance().runningScene(), screen->parent());
        harness.step();
        // While the fade lasts, the running scene is the transition, and the target is only its
        // incoming scene.
        auto* fade = dynamic_cast<TransitionFade*>(Director::instance().runningScene());
        ASSERT_NE(fade, nullptr);
        EXPECT_FLOAT_EQ(fade->duration(), 1.2f);
        EXPECT_EQ(fade->incoming()->tag(), 100 + int(c.target));

        // 1.3 s outlasts the 1.2 s fade, so by now the target has to be the running scene in its
        // own right.
        harness.stepSeconds(1.3f);
        ASSERT_NE(Director::instance().runningScene(), nullptr);
        EXPECT_EQ(Director::instance().runningScene()->tag(), 100 + int(c.target));
    }
}

TEST_F(RoutesTest, TheFadePassesThroughWhite)
{
    auto* screen = runScreen<RouteButtonScreen>();
    harness.step();
    auto& renderer = static_cast<NullRenderer&>(*Director::instance().renderer());
    // Recording has to be on before the frames are drawn, as the check reads the quads of the last
    // one.
    renderer.setRecording(true);
    screen->router().goMenu();
    harness.step(2);
    // With the two frames before it this comes close to 0.6 s, half of the fade. The alpha test
    // accepts anything above 200, so the exact middle need not be hit.
    harness.stepSeconds(0.55f); // the middle of the fade: the colour covers everything
    bool white = false;
    for (const auto& q : renderer.lastFrame()) {
        const Color4 c = q.quad.v[0].color;
        white = white || (!q.texture && c.r == 255 && c.g == 255 && c.b == 255 && c.a > 200);
    }
    EXPECT_TRUE(white);
}

TEST_F(RoutesTest, TwoTapsWithinHalfASecondTakeOneRoute)
{
    auto* screen = runScreen<RouteButtonScreen>();
    screen->route = [](Screen& c) { c.router().goMenu(); };
    harness.step();
    harness.tapBase(160, 280);
    harness.tapBase(160, 280); // before the frame that starts the fade
    // The screen counts a press before it asks the router, so both taps are seen here while only
    // the first builds a screen.
    EXPECT_EQ(screen->presses, 2);
    EXPECT_EQ(built[ScreenId::Menu], 1);
    harness.step();
    EXPECT_NE(dynamic_cast<TransitionFade*>(Director::instance().runningScene()), nullptr);
}

TEST_F(RoutesTest, TheButtonsComeBackAfterHalfASecond)
{
    // A route whose screen cannot be built leaves the old screen up, so its button
    // can be pressed again at any moment.
    failBuilds = true;
    struct Case {
        float secondTapAfter;
        int routesTaken;
    };
    // The block lasts 0.5 s: taps after 0.3 and 0.45 s fall inside it and leave one build, taps
    // after 0.55 and 1.0 s make a second one. The 0.05 s on either side of the limit leaves room
    // for whole frames.
    for (const Case c : {Case{0.3f, 1}, Case{0.45f, 1}, Case{0.55f, 2}, Case{1.0f, 2}}) {
        SCOPED_TRACE(c.secondTapAfter);
        Director::instance().reset();
        built.clear();
        auto* screen = runScreen<RouteButtonScreen>();
        screen->route = [](Screen& s) { s.router().goHelp(); };
        harness.step();
        harness.tapBase(160, 280);
        harness.stepSeconds(c.secondTapAfter);
        harness.tapBase(160, 280);
        EXPECT_EQ(screen->presses, 2);
        EXPECT_EQ(built[ScreenId::Help], c.routesTaken);
    }
}

TEST_F(RoutesTest, DelayedCallsRunOnceAfterTheirDelay)
{
    auto* screen = runScreen<RouteButtonScreen>();
    int calls = 0;
    Node* sender = nullptr;
    void* received = nullptr;
    int payload = 7;
    screen->router().delayCallFunc(0.5f, [&] { ++calls; });
    screen->router().delayCallFuncND(
        0.25f, [&](Node* node, void* data) { sender = node, received = data; }, &payload);
    // The clock runs 0.2, 0.3, 0.55 and 1.55 s in total: the 0.25 s call shows up at the second
    // stop, the 0.5 s call at the third, and the last stop would reveal a repeat.
    harness.stepSeconds(0.2f);
    EXPECT_EQ(received, nullptr);
    harness.stepSeconds(0.1f);
    EXPECT_EQ(sender, screen);
    // The data pointer must come through unchanged, so the address is compared and not the value
    // 7.
    EXPECT_EQ(received, &payload);
    EXPECT_EQ(calls, 0);
    harness.stepSeconds(0.25f);
    EXPECT_EQ(calls, 1);
    harness.stepSeconds(1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(RoutesTest, ReplaceFadeSceneWithoutASceneDoesNothing)
{
    auto* screen = runScreen<RouteButtonScreen>();
    Scene* before = Director::instance().runningScene();
    screen->router().replaceFadeScene(screen, nullptr);
    // A swap would only show on the next frame, so checking without stepping would prove nothing.
    harness.step(2);
    EXPECT_EQ(Director::instance().runningScene(), before);
}

} // namespace
} // namespace pilo::testing
