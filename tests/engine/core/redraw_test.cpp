/*
 * Checks that frames are drawn and presented only when something changed. The fixture steps a
 * still scene until nothing is pending; the tests then make a change and count, through
 * presented(), how many of the following frames reached the renderer. Running actions, firing
 * timers and scene swaps count as changes, while setting a value again does not. Anything still
 * waiting to be drawn when presented() is called is counted too, so some tests step a frame first.
 */
#include "engine/actions/actions.h"
#include "engine/progress_timer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "harness/engine_harness.h"

#include <functional>
#include <gtest/gtest.h>

namespace pilo {
namespace {

// A still scene of a picture and a colour layer, drawn once and then left alone.
class Redraw : public ::testing::Test {
protected:
    Redraw()
    {
        Director::instance().setSkipsUnchangedFrames(true);
        texture = Texture::create(2, 2, std::vector<uint8_t>(16, 255), false);
        scene = Scene::create();
        picture = Sprite::createWithTexture(texture);
        picture->setPosition(50, 50);
        scene->addChild(picture);
        layer = LayerColor::create({10, 20, 30, 128});
        scene->addChild(layer);
        Director::instance().runWithScene(scene);
        // Uses up the frames that the new scene itself causes, so each test starts with nothing to
        // draw.
        h.step(2);
    }

    // Frames presented over `frames` frames.
    unsigned long presented(int frames)
    {
        const unsigned long before = h.renderer().frames();
        h.step(frames);
        return h.renderer().frames() - before;
    }

    // Declared first, so the engine is set up before the constructor body touches the director and
    // is torn down after the references below are released.
    testing::EngineHarness h;
    Ref<Texture> texture;
    Ref<Scene> scene;
    Ref<Sprite> picture;
    Ref<LayerColor> layer;
};

class CallbackTimer : public Node {
public:
    static Ref<CallbackTimer> create() { return Ref<CallbackTimer>(new CallbackTimer); }
    void tick(float) { ++ticks; }
    int ticks = 0;
};

TEST_F(Redraw, AStillScreenPresentsNothing)
{
    EXPECT_EQ(presented(120), 0u);
    EXPECT_FALSE(Director::instance().drewLastFrame());
    EXPECT_FALSE(Director::instance().wantsFrames());
}

TEST_F(Redraw, EachChangeDrawsExactlyTheNextFrame)
{
    auto child = Sprite::createWithTexture(texture);
    // The entries run in this order and build on one another: reordering and removing need the
    // child added before them, and showing needs the hiding. Setting the texture counts as a
    // change even though it is the same one.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"position", [&] { picture->setPosition(60, 50); }},
        {"rotation", [&] { picture->setRotation(30); }},
        {"scale", [&] { picture->setScale(2); }},
        {"scale x", [&] { picture->setScaleX(1); }},
        {"anchor",
         [&] {
             picture->setAnchorPoint({0, 0});
         }},
        {"content size",
         [&] {
             layer->setContentSize({10, 10});
         }},
        {"opacity", [&] { picture->setOpacity(100); }},
        {"colour",
         [&] {
             layer->setColor({200, 0, 0});
         }},
        {"hidden", [&] { picture->setVisible(false); }},
        {"shown", [&] { picture->setVisible(true); }},
        {"frame",
         [&] {
             picture->setTextureRect({0, 0, 1, 1});
         }},
        {"texture", [&] { picture->setTexture(texture); }},
        {"pixels", [&] { texture->replacePixels(std::vector<uint8_t>(16, 7)); }},
        {"child added", [&] { scene->addChild(child); }},
        {"reordered", [&] { scene->reorderChild(child, 5); }},
        {"child removed", [&] { child->removeFromParent(); }},
        {"window resized",
         [&] {
             Director::instance().setWindowSize({320, 480}, {640, 960});
         }},
        {"exposed", [&] { Director::instance().requestRedraw(); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        // Exactly one frame: a missed change gives 0, and a change that stays marked as pending
        // shows in the 30 that follow.
        EXPECT_EQ(presented(1), 1u) << what;
        EXPECT_EQ(presented(30), 0u) << what << ": nothing changed after it";
    }
}

TEST_F(Redraw, SettingTheSameValueAgainIsNoChange)
{
    picture->setPosition(50, 50);
    picture->setOpacity(picture->opacity());
    picture->setVisible(true);
    layer->setColor(layer->color());
    EXPECT_EQ(presented(10), 0u);
}

TEST_F(Redraw, ARunningActionDrawsEveryFrameItRunsAndStopsWithIt)
{
    // A delay alters nothing visible, yet its ten steps are drawn: a running action counts as a
    // change by itself.
    picture->runAction(DelayTime::create(10.0f / 60));
    // Added in one frame, stepped from the next on, drawn for each step.
    const unsigned long during = presented(12);
    EXPECT_GE(during, 10u);
    EXPECT_LE(during, 12u);
    EXPECT_EQ(presented(30), 0u);
}

TEST_F(Redraw, ATimerDrawsOnlyTheFramesItFires)
{
    auto node = CallbackTimer::create();
    scene->addChild(node);
    node->schedule(&CallbackTimer::tick, 0.5f);
    h.step(1); // the added child
    EXPECT_TRUE(Director::instance().wantsFrames()) << "a live timer needs its frames";
    // 120 frames are 2 s, so the 0.5 s timer fires four times. The callback changes nothing on
    // screen; the firing alone causes the draw.
    const unsigned long drawn = presented(120);
    EXPECT_EQ(node->ticks, 4);
    EXPECT_EQ(drawn, unsigned(node->ticks));
}

TEST_F(Redraw, APausedDirectorWithActionsIsStill)
{
    picture->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    EXPECT_GT(presented(5), 3u);
    Director::instance().pause();
    // One last frame may still be drawn on pausing; after it the action is held and there is
    // nothing new to show.
    EXPECT_LE(presented(1), 1u);
    EXPECT_EQ(presented(60), 0u);
    EXPECT_FALSE(Director::instance().wantsFrames());
    Director::instance().resume();
    EXPECT_EQ(presented(5), 5u);
}

TEST_F(Redraw, AScreenshotDrawsTheCurrentPictureEvenWhenNothingChanged)
{
    const uint64_t before = Director::instance().framesDrawn();
    // Called directly, outside a stepped frame: it must draw although nothing changed, and must
    // not leave a redraw pending for the frames after it.
    Director::instance().drawScene();
    EXPECT_EQ(Director::instance().framesDrawn(), before + 1);
    EXPECT_EQ(presented(10), 0u);
}

TEST_F(Redraw, AProgressBarThatMovesDraws)
{
    auto bar = ProgressTimer::create(Sprite::createWithTexture(texture));
    scene->addChild(bar);
    bar->setPercentage(50);
    // Takes up both the added child and the first percentage, so the next count sees only the move
    // to 60.
    h.step(1);
    bar->setPercentage(60);
    EXPECT_EQ(presented(1), 1u);
    bar->setPercentage(60);
    EXPECT_EQ(presented(1), 0u);
}

TEST_F(Redraw, AHostThatSwapsEveryFrameStillGetsEveryFrameDrawn)
{
    Director::instance().setSkipsUnchangedFrames(false);
    EXPECT_EQ(presented(10), 10u);
}

TEST_F(Redraw, ANewSceneDraws)
{
    auto next = Scene::create();
    h.step(1);
    Director::instance().replaceScene(next);
    // The swap comes at the end of a frame; the frame after it shows the new scene.
    EXPECT_EQ(presented(2), 1u);
    EXPECT_EQ(presented(10), 0u);
}

} // namespace
} // namespace pilo
