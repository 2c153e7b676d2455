/*
 * Covers the scene tree: transforms, draw order, enter and exit calls, actions, tags and lifetime.
 * Tests that need frames run a scene in the harness, step it and then look at recorded quads or at
 * counters kept by small probe types. The expected action timing rests on one step being a
 * sixtieth of a second.
 */
#include "engine/action.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "harness/engine_harness.h"

#include <cmath>
#include <gtest/gtest.h>

namespace pilo {
namespace {

// A minimal action, so that node tests do not depend on the action library.
class Counter : public ActionInterval {
public:
    static Ref<Counter> create(float d) { return Ref<Counter>(new Counter(d)); }
    void update(float t) override
    {
        last = t;
        ++updates;
    }
    // Progress runs from 0 to 1, so -1 means that no update has come yet.
    float last = -1;
    int updates = 0;

private:
    explicit Counter(float d) : ActionInterval(d) {}
};

TEST(NodeTransform, AnchorScaleRotationAndConversion)
{
    testing::EngineHarness h;
    auto parent = Node::create();
    parent->setPosition(100, 50);
    auto child = Node::create();
    child->setContentSize({20, 10});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    parent->addChild(child);

    // The anchor sits on the position.
    Vec2 w = child->convertToWorldSpace({10, 5});
    // The anchor is the local point (10, 5). It lands on the child's position plus the parent's:
    // 10 + 100 and 10 + 50.
    EXPECT_NEAR(w.x, 110, 1e-4);
    EXPECT_NEAR(w.y, 60, 1e-4);

    child->setScale(2);
    // Scaling works around the anchor: this corner is (10, 5) away from it, doubled to (20, 10),
    // so it moves to (110 + 20, 60 + 10).
    w = child->convertToWorldSpace({20, 10});
    EXPECT_NEAR(w.x, 130, 1e-4);
    EXPECT_NEAR(w.y, 70, 1e-4);

    // Clockwise: the local +x axis points down after 90 degrees.
    child->setScale(1);
    child->setRotation(90);
    // The point 10 to the right of the anchor turns to 10 below it, and y points up, so the result
    // is (110, 60 - 10).
    w = child->convertToWorldSpace({20, 5});
    EXPECT_NEAR(w.x, 110, 1e-4);
    EXPECT_NEAR(w.y, 50, 1e-4);

    const Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 20, 1e-4);
    EXPECT_NEAR(back.y, 5, 1e-4);
}

TEST(NodeTree, ZOrderWithTiesInInsertionOrderDecidesDrawOrder)
{
    testing::EngineHarness h;
    h.renderer().setRecording(true);
    auto scene = Scene::create();
    std::vector<uint8_t> px(4, 255);
    auto tex = Texture::create(1, 1, px, false);
    const int zs[] = {5, 1, 5, -1, 1};
    std::vector<Sprite*> sprites;
    for (int z : zs) {
        auto s = Sprite::createWithTexture(tex);
        // x is ten times the index of creation, so the draw order can be read back from where a
        // quad sits.
        s->setPosition(float(sprites.size()) * 10, 0);
        scene->addChild(s, z);
        sprites.push_back(s);
    }
    Director::instance().runWithScene(scene);
    h.step();
    const auto& drawn = h.renderer().lastFrame();
    ASSERT_EQ(drawn.size(), 5u);
    // Expected order by (z, insertion): -1 (#3), 1 (#1), 1 (#4), 5 (#0), 5 (#2).
    const int expected[] = {3, 1, 4, 0, 2};
    for (size_t i = 0; i < 5; ++i) {
        const float centreX = (drawn[i].quad.v[0].x + drawn[i].quad.v[1].x) / 2;
        EXPECT_NEAR(centreX, expected[i] * 10, 1e-3) << "slot " << i;
    }
}

TEST(NodeTree, EntryAndExitHandlersFollowTheRunningScene)
{
    testing::EngineHarness h;
    struct Probe : Node {
        int enters = 0, exits = 0;
        void onEnter() override
        {
            Node::onEnter();
            ++enters;
        }
        void onExit() override
        {
            ++exits;
            Node::onExit();
        }
    };
    auto scene = Scene::create();
    Ref<Probe> p(new Probe);
    scene->addChild(p);
    EXPECT_EQ(p->enters, 0);
    Director::instance().runWithScene(scene);
    EXPECT_EQ(p->enters, 1);
    auto late = Ref<Probe>(new Probe);
    p->addChild(late);
    // A child added under a running parent enters at once, without waiting for a frame.
    EXPECT_EQ(late->enters, 1);
    p->removeFromParent();
    EXPECT_EQ(p->exits, 1);
    // This node exits along with its parent, although it was not removed itself.
    EXPECT_EQ(late->exits, 1);
    EXPECT_FALSE(late->isRunning());
}

TEST(NodeTree, RemovalWithCleanupStopsActionsOfTheWholeSubtree)
{
    testing::EngineHarness h;
    auto scene = Scene::create();
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    Director::instance().runWithScene(scene);
    auto a = Counter::create(1);
    child->runAction(a);
    h.step(2);
    EXPECT_EQ(a->updates, 2);
    parent->removeFromParent(true);
    // Back in the tree, an action that was merely paused would go on; the count must stay at 2.
    scene->addChild(parent);
    h.step(2);
    EXPECT_EQ(a->updates, 2);
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
}

TEST(NodeTree, ActionStartedInAFrameEndsOnTheFrameItsTimeIsReached)
{
    testing::EngineHarness h;
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    auto a = Counter::create(1.0f);
    scene->runAction(a);
    // 59 frames reach 59/60 of the second. The sixtieth must finish the action, even though sixty
    // added float steps may not sum to exactly 1.
    h.step(59);
    EXPECT_FALSE(a->isDone());
    h.step(1);
    EXPECT_FLOAT_EQ(a->last, 1.0f);
    EXPECT_EQ(scene->numberOfRunningActions(), 0u);
}

TEST(NodeTree, PausedDirectorRunsNoActions)
{
    testing::EngineHarness h;
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    auto a = Counter::create(1.0f);
    scene->runAction(a);
    Director::instance().pause();
    h.step(10);
    EXPECT_EQ(a->updates, 0);
}

TEST(NodeTree, GetChildByTagAndLiveCount)
{
    testing::EngineHarness h;
    const int before = Node::liveCount();
    {
        // The scope drops the last reference to the root, so a child kept alive by mistake would
        // show in the count.
        auto root = Node::create();
        root->addChild(Node::create(), 0, 6);
        root->addChild(Node::create(), 0, 7);
        ASSERT_NE(root->getChildByTag(7), nullptr);
        root->removeChildByTag(7);
        EXPECT_EQ(root->getChildByTag(7), nullptr);
        EXPECT_NE(root->getChildByTag(6), nullptr);
    }
    EXPECT_EQ(Node::liveCount(), before);
}

} // namespace
} // namespace pilo

namespace pilo {
namespace {

TEST(NodeTransformCache, HiddenChildFollowsAParentThatMovedMeanwhile)
{
    testing::EngineHarness h;
    h.renderer().setRecording(true);
    auto scene = Scene::create();
    auto parent = Node::create();
    scene->addChild(parent);
    auto tex = Texture::create(2, 2, std::vector<uint8_t>(16, 255), false);
    auto child = Sprite::createWithTexture(tex);
    child->setAnchorPoint({0, 0});
    parent->addChild(child);
    Director::instance().runWithScene(scene);
    h.step();
    child->setVisible(false);
    parent->setPosition(100, 0);
    // This frame passes while the child is hidden, so the child has to pick up the move later,
    // when it is shown; a transform kept from the first frame would leave it at 0.
    h.step();
    child->setVisible(true);
    h.step();
    ASSERT_EQ(h.renderer().lastFrame().size(), 1u);
    EXPECT_FLOAT_EQ(h.renderer().lastFrame()[0].quad.v[0].x, 100);
}

} // namespace
} // namespace pilo
