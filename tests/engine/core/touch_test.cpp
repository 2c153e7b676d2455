/*
 * Checks who receives a touch: a menu, targeted delegates or a plain layer behind them. The
 * fixture runs a scene with a recording layer and a menu holding one item at (100, 100). Tests
 * send taps through the harness and compare the press count with what the layer recorded, so a
 * touch the menu claims shows up as a press and one it declines shows up in the layer.
 */
#include "engine/menu.h"
#include "engine/scene.h"
#include "harness/engine_harness.h"

#include <gtest/gtest.h>

namespace pilo {
namespace {

class RecordingLayer : public Layer {
public:
    static Ref<RecordingLayer> create() { return Ref<RecordingLayer>(new RecordingLayer); }
    // Records just the first touch of the set, which is enough for the single-finger input used
    // here.
    void touchesBegan(const TouchSet& t) override { began.push_back(t[0]->location()); }
    void touchesEnded(const TouchSet&) override { ++ended; }
    std::vector<Vec2> began;
    int ended = 0;
};

// The callback keeps a reference to presses, so that counter must outlive the returned item.
Ref<MenuItemSprite> itemAt(Vec2 p, int& presses)
{
    std::vector<uint8_t> px(20 * 20 * 4, 255);
    auto tex = Texture::create(20, 20, px, false);
    auto item = MenuItemSprite::create(Sprite::createWithTexture(tex), nullptr,
                                       [&presses](Object*) { ++presses; });
    item->setPosition(p);
    return item;
}

struct TouchTest : ::testing::Test {
    testing::EngineHarness h;
    Ref<Scene> scene = Scene::create();
    Ref<RecordingLayer> layer = RecordingLayer::create();
    // Must stay above item: the item's callback refers to it, and members are destroyed in reverse
    // order.
    int presses = 0;
    Ref<MenuItemSprite> item = itemAt({100, 100}, presses);
    Ref<Menu> menu = Menu::create({item});
    void SetUp() override
    {
        layer->setTouchEnabled(true);
        scene->addChild(layer);
        scene->addChild(menu, 1);
        Director::instance().runWithScene(scene);
    }
};

TEST_F(TouchTest, MenuTakesOnlyTouchesThatBeginOnAnItem)
{
    h.tap({100, 100});
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(layer->began.empty());

    h.tap({200, 200});
    EXPECT_EQ(presses, 1);
    ASSERT_EQ(layer->began.size(), 1u);
    EXPECT_EQ(layer->began[0], Vec2(200, 200));
    EXPECT_EQ(layer->ended, 1);
}

TEST_F(TouchTest, DisabledInvisibleOrSwitchedOffMenusLetTouchesThrough)
{
    item->setEnabled(false);
    h.tap({100, 100});
    // Each switch is put back before the next is tried, so each of the three taps has a single
    // cause for passing through to the layer.
    item->setEnabled(true);
    item->setVisible(false);
    h.tap({100, 100});
    item->setVisible(true);
    menu->setTouchEnabled(false);
    h.tap({100, 100});
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(layer->began.size(), 3u);
    menu->setTouchEnabled(true);
    h.tap({100, 100});
    EXPECT_EQ(presses, 1);
}

TEST_F(TouchTest, ReleaseOffTheItemDoesNotActivate)
{
    h.touchDown({100, 100});
    EXPECT_TRUE(item->isSelected());
    // (150, 150) lies outside the 20 by 20 item, so the highlight goes while the finger is still
    // down.
    h.touchMove({150, 150});
    EXPECT_FALSE(item->isSelected());
    h.touchUp({150, 150});
    EXPECT_EQ(presses, 0);
}

TEST_F(TouchTest, PausedDirectorStillDispatchesTouches)
{
    Director::instance().pause();
    h.tap({100, 100});
    EXPECT_EQ(presses, 1);
}

TEST_F(TouchTest, TargetedDelegatesGoByPriorityAndSwallowing)
{
    struct Claimer : TargetedTouchDelegate {
        Claimer(std::vector<int>* l, int n, bool t) : log(l), name(n), take(t) {}
        std::vector<int>* log;
        int name;
        bool take;
        bool touchBegan(Touch*) override
        {
            log->push_back(name);
            return take;
        }
    };
    std::vector<int> log;
    Claimer late(&log, 2, true);
    Claimer early(&log, 1, false);
    auto& td = Director::instance().touchDispatcher();
    td.addTargetedDelegate(&late, 5, true);
    // Lower numbers are asked first: -200, then the menu at -128, then 5, regardless of the order
    // of registration.
    td.addTargetedDelegate(&early, -200, true);
    h.tap({200, 200});
    // early declines; the menu (-128) sees no item; late takes and swallows.
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_TRUE(layer->began.empty());
    // The dispatcher was given the addresses of locals, so both must be removed before this
    // function returns.
    td.removeDelegate(&late);
    td.removeDelegate(&early);
}

TEST_F(TouchTest, WindowPixelsBecomePointsFromTheBottom)
{
    Director::instance().setWindowSize({320, 480}, {640, 960});
    // The window has two pixels per point, so x is 400 / 2 = 200. The y value is 760 / 2 = 380
    // from the top, which is 480 - 380 = 100 from the bottom.
    Director::instance().handleTouch(Director::TouchPhase::Began, 0, 400, 760);
    ASSERT_EQ(layer->began.size(), 1u);
    EXPECT_EQ(layer->began[0], Vec2(200, 100));
}

} // namespace
} // namespace pilo
