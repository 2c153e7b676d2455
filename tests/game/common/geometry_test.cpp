/*
 * Checks how a Screen fits its design area into windows of different sizes, both when it is
 * created and when the window changes later. The geometry tests build a GameHarness with a window
 * size first and create the screen second, since the screen takes its design size and image suffix
 * from the window at that moment. Corner checks convert the visible node's corners to world space
 * and compare them with the window's. The remaining tests cover touch bounds, text parsing,
 * language and the clock.
 */
#include "common/kp_util.h"
#include "common/running_screen.h"
#include "common/screen.h"
#include "engine/device.h"
#include "engine/director.h"
#include "engine/transition.h"
#include "harness/game_harness.h"

#include <climits>
#include <gtest/gtest.h>

namespace pilo::testing {
namespace {

// Adds nothing to Screen, so the tests measure the base class's own geometry.
struct PlainScreen : Screen {};

// One window and what a screen created in it must report. The scale is the smaller of the
// window-to-design ratios of width and height; visible is the window measured in design units, so
// it equals the design size on the axis that set the scale and is at least as large on the other.
struct GeometryCase {
    Size window;
    Size design;
    float scale;
    Size visible;
    bool ipad;
    bool tall;
};

class WindowGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(WindowGeometry, ClassifiesTheWindowAndFitsTheDesignArea)
{
    const auto& p = GetParam();
    GameHarness h(p.window);
    auto layer = createScreen<PlainScreen>();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->geometry().designSize, p.design);
    EXPECT_NEAR(layer->geometry().screenScale, p.scale, 1e-3);
    EXPECT_NEAR(layer->visibleNode->contentSize().width, p.visible.width, 0.01);
    EXPECT_NEAR(layer->visibleNode->contentSize().height, p.visible.height, 0.01);
    EXPECT_EQ(layer->geometry().isIpad, p.ipad);
    EXPECT_EQ(layer->geometry().isTallScreen, p.tall);
    // The factor relates the design width to 320: 640 gives 2 and 320 gives 1. Both are exact in
    // float, so EXPECT_EQ is enough.
    const float f = p.design.width / 320;
    EXPECT_EQ(layer->geometry().factorX, f);
    EXPECT_EQ(layer->geometry().factorY, f);

    // The visible area's corners are the window's corners.
    const Vec2 bl = layer->visibleNode->convertToWorldSpace({0, 0});
    const Vec2 tr = layer->visibleNode->convertToWorldSpace(
        {layer->visibleNode->contentSize().width, layer->visibleNode->contentSize().height});
    EXPECT_NEAR(bl.x, 0, 0.05);
    EXPECT_NEAR(bl.y, 0, 0.05);
    EXPECT_NEAR(tr.x, p.window.width, 0.05);
    EXPECT_NEAR(tr.y, p.window.height, 0.05);
}

// For 480 x 800 the ratios are 480/640 = 0.75 and 800/960 = 0.833; the smaller wins, and the
// visible height is 800/0.75 = 1066.67. For 768 x 1024 the height's 1.0667 wins and the visible
// width is 768/1.0667 = 720. The 600 x 800 window has the same 3:4 shape but is no iPad, so shape
// alone does not decide.
INSTANTIATE_TEST_SUITE_P(
    WorkedSizes, WindowGeometry,
    ::testing::Values(GeometryCase{{480, 800}, {640, 960}, 0.75f, {640, 1066.67f}, false, true},
                      GeometryCase{{720, 1280}, {640, 960}, 1.125f, {640, 1137.78f}, false, true},
                      GeometryCase{{320, 480}, {320, 480}, 1.0f, {320, 480}, false, false},
                      GeometryCase{{768, 1024}, {640, 960}, 1.0667f, {720, 960}, true, false},
                      GeometryCase{{600, 800}, {640, 960}, 0.8333f, {720, 960}, false, false},
                      // Tall, 1024 or more pixels high: never a tablet.
                      GeometryCase{{768, 1366}, {640, 960}, 1.2f, {640, 1138.33f}, false, true}));

TEST(ImageSuffix, HdAbove640PixelsIpadNamesUnchanged)
{
    struct Case {
        Size window;
        const char* in;
        const char* out;
    };
    // The suffix goes in before the first dot, so a double extension such as .pvr.ccz stays whole.
    // A height of exactly 640 still gets the plain name.
    for (const Case& c : {Case{{480, 800}, "result_bg.jpg", "result_bg-hd.jpg"},
                          Case{{320, 480}, "result_bg.jpg", "result_bg.jpg"},
                          Case{{480, 800}, "result_bg-ipad.jpg", "result_bg-ipad.jpg"},
                          Case{{480, 800}, "combo_all.plist", "combo_all-hd.plist"},
                          Case{{480, 800}, "game_box_all.pvr.ccz", "game_box_all-hd.pvr.ccz"},
                          Case{{427, 640}, "home_bg.jpg", "home_bg.jpg"}}) {
        GameHarness h(c.window);
        auto layer = createScreen<PlainScreen>();
        EXPECT_EQ(layer->addImageSuffix(c.in), c.out) << c.in;
    }
}

TEST(PointInSprite, EdgesAreOutside)
{
    // The sprite covers x from 90 to 110 and y from 95 to 105, and a point on the border counts as
    // outside.
    GameHarness h;
    auto s = Sprite::create();
    s->setContentSize({20, 10});
    s->setPosition(100, 100);
    EXPECT_TRUE(Screen::isTouchSpriteTouchPoint(s, {100, 100}));
    EXPECT_TRUE(Screen::isTouchSpriteTouchPoint(s, {109.9f, 104.9f}));
    EXPECT_FALSE(Screen::isTouchSpriteTouchPoint(s, {110, 100}));
    EXPECT_FALSE(Screen::isTouchSpriteTouchPoint(s, {100, 95}));
    // At three times the size the sprite would reach x = 130, yet 115 must still miss.
    s->setScale(3); // scale is ignored
    EXPECT_FALSE(Screen::isTouchSpriteTouchPoint(s, {115, 100}));
}

TEST(TextUtilities, SplitKpGetIntAndLocale)
{
    using V = std::vector<std::string>;
    // Only a trailing empty part is dropped; leading and inner ones are kept, so positions in the
    // list stay meaningful. Empty text gives no parts at all, not one empty part.
    EXPECT_EQ(KpUtil::split("http://a/b.png|http://c", '|'), (V{"http://a/b.png", "http://c"}));
    EXPECT_EQ(KpUtil::split("a|b|", '|'), (V{"a", "b"}));
    EXPECT_EQ(KpUtil::split("|b", '|'), (V{"", "b"}));
    EXPECT_EQ(KpUtil::split("a||b", '|'), (V{"a", "", "b"}));
    EXPECT_TRUE(KpUtil::split("", '|').empty());

    // Parsing skips leading blanks, stops at the first character that is no digit, gives 0 when
    // there is no number, and clamps to the int range instead of wrapping.
    EXPECT_EQ(Screen::kpGetInt("12abc"), 12);
    EXPECT_EQ(Screen::kpGetInt("abc"), 0);
    EXPECT_EQ(Screen::kpGetInt("  -7"), -7);
    EXPECT_EQ(Screen::kpGetInt("99999999999999999999"), INT_MAX);
    EXPECT_EQ(Screen::kpGetInt("-99999999999"), INT_MIN);

    // Naming std::pair once gives the list its element type, so the other entries can be bare
    // braces.
    for (auto [lang, expected] : {std::pair{"ko", 1}, {"ja", 0}, {"en", 0}}) {
        setCurrentLanguage(lang);
        EXPECT_EQ(Screen::getLocale(), expected) << lang;
    }
    // The language outlives this test, so it is put back whatever the loop's last entry is.
    setCurrentLanguage("en");
}

TEST(Clock, CurrentTimeIsMonotonicMilliseconds)
{
    GameHarness h;
    const double a = Screen::getCurrentTime();
    h.advanceClock(299);
    EXPECT_DOUBLE_EQ(Screen::getCurrentTime() - a, 299);
}

} // namespace
} // namespace pilo::testing

namespace pilo::testing {
namespace {

TEST(ScreenGeometryRefit, ResizedWindowKeepsTheDesignAreaFitted)
{
    GameHarness h({480, 800});
    auto layer = createScreen<PlainScreen>();
    const Size before = layer->geometry().designSize;
    // The three windows move the spare room around: 720 x 1280 and 400 x 900 are bound by width
    // and 900 x 800 by height, where the scale is 800/960 and the visible width 1080.
    for (Size window : {Size{720, 1280}, Size{900, 800}, Size{400, 900}}) {
        // refitToWindow takes no size, so the director must have the new one first.
        Director::instance().setWindowSize(window, window);
        layer->refitToWindow();
        EXPECT_EQ(layer->geometry().designSize, before); // the pictures chosen at start stay
        const Vec2 bl = layer->visibleNode->convertToWorldSpace({0, 0});
        const Size v = layer->visibleNode->contentSize();
        const Vec2 tr = layer->visibleNode->convertToWorldSpace({v.width, v.height});
        EXPECT_NEAR(bl.x, 0, 0.05);
        EXPECT_NEAR(bl.y, 0, 0.05);
        EXPECT_NEAR(tr.x, window.width, 0.05);
        EXPECT_NEAR(tr.y, window.height, 0.05);
        // The design area stays whole on screen and centred.
        const Vec2 c =
            layer->designNode->convertToWorldSpace({before.width / 2, before.height / 2});
        EXPECT_NEAR(c.x, window.width / 2, 0.05);
        EXPECT_NEAR(c.y, window.height / 2, 0.05);
    }
}

TEST(ScreenGeometryRefit, AScreenKeepsItsImageNamesAndANewOneTakesTheWindows)
{
    struct Case {
        Size from, to;
        const char *kept, *next;
    };
    // The last case crosses the limit by one pixel: at height 640 names are plain, at 641 a new
    // screen takes -hd. The existing screen keeps its choice in both directions, so its names go
    // on matching the pictures it loaded.
    for (const Case& c : {Case{{640, 960}, {320, 480}, "a-hd.png", "a.png"},
                          Case{{320, 480}, {1080, 1920}, "a.png", "a-hd.png"},
                          Case{{600, 640}, {600, 641}, "a.png", "a-hd.png"}}) {
        GameHarness h(c.from);
        auto layer = createScreen<PlainScreen>();
        Director::instance().setWindowSize(c.to, c.to);
        layer->refitToWindow();
        EXPECT_EQ(layer->addImageSuffix("a.png"), c.kept);
        EXPECT_EQ(createScreen<PlainScreen>()->addImageSuffix("a.png"), c.next);
    }
}

// The visible area's corners are the window's.
void expectFitted(const Screen& layer, Size window)
{
    const Size v = layer.visibleNode->contentSize();
    const Vec2 bl = layer.visibleNode->convertToWorldSpace({0, 0});
    const Vec2 tr = layer.visibleNode->convertToWorldSpace({v.width, v.height});
    EXPECT_NEAR(bl.x, 0, 0.05);
    EXPECT_NEAR(bl.y, 0, 0.05);
    EXPECT_NEAR(tr.x, window.width, 0.05);
    EXPECT_NEAR(tr.y, window.height, 0.05);
}

// Wraps a layer in a scene the director can run. Callers that inspect the layer later keep their
// own Ref to it.
Ref<Scene> sceneOf(Ref<Screen> layer)
{
    auto scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

TEST(ScreenGeometryRefit, AResizeDuringAFadeReachesBothScreens)
{
    GameHarness h({480, 800});
    Ref<Screen> from = createScreen<PlainScreen>();
    Director::instance().runWithScene(sceneOf(from));
    h.step();
    Ref<Screen> to = createScreen<PlainScreen>();
    Director::instance().replaceScene(TransitionFade::create(1.2f, sceneOf(to)));
    h.step(10);
    // The resize must land inside the 1.2 second fade; if ten steps had already finished it, only
    // one screen would be left to refit.
    ASSERT_TRUE(Director::instance().isTransitionRunning());
    const Size window{720, 1280};
    Director::instance().setWindowSize(window, window);
    refitScreensToWindow();
    // The outgoing screen is checked while the fade still runs, the incoming one after 1.5
    // seconds, when the fade is over and it is the running screen.
    expectFitted(*from, window);
    h.stepSeconds(1.5f);
    ASSERT_EQ(runningScreen(), to.get());
    expectFitted(*to, window);
}

TEST(ScreenGeometryRefit, AScreenBuiltBeforeAResizeFitsItselfWhenItEnters)
{
    GameHarness h({480, 800});
    Director::instance().runWithScene(sceneOf(createScreen<PlainScreen>()));
    h.step();
    Ref<Screen> built = createScreen<PlainScreen>(); // a route waits a frame to show it
    const Size window{900, 800};
    // The new screen is in no scene during this resize, so its fit has to come from entering.
    Director::instance().setWindowSize(window, window);
    refitScreensToWindow();
    Director::instance().replaceScene(TransitionFade::create(1.2f, sceneOf(built)));
    // One step is far less than the fade's 1.2 seconds, so the fit must be there from the start of
    // the fade, not from its end.
    h.step();
    expectFitted(*built, window);
}

} // namespace
} // namespace pilo::testing
