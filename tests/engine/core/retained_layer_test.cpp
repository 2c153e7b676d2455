// A retained subtree is drawn once into a picture and then as that one picture, until
// something in it changes, it moves, a texture it draws from changes or the renderer is
// replaced.
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "harness/engine_harness.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace pilo {
namespace {

// The 64 bytes are 4 x 4 pixels of four bytes, each set to the same value, so alpha equals the
// grey as well.
Ref<Texture> solid(uint8_t grey)
{
    return Texture::create(4, 4, std::vector<uint8_t>(64, grey), false);
}

// The tree has a retained group with three visible sprites and one hidden one. Tests count how
// often the group rendered its picture, not how that picture looks.
class RetainedLayer : public ::testing::Test {
protected:
    RetainedLayer()
    {
        // Recording goes on before the first frame, because quadsDrawn() reads the recorded frame.
        h.renderer().setRecording(true);
        scene = Scene::create();
        group = Node::create();
        // Greys 60, 100 and 140 at x 40, 70 and 100: separate textures, so replacing the pixels of
        // one leaves the others alone.
        for (int i = 0; i < 3; ++i) {
            auto s = Sprite::createWithTexture(solid(uint8_t(60 + 40 * i)));
            s->setPosition(40.0f + 30 * float(i), 60);
            // Plain pointers: the group's references keep these sprites alive, so an entry must
            // not be used once its sprite was removed.
            pictures.push_back(s.get());
            group->addChild(s);
        }
        hidden = Sprite::createWithTexture(solid(250));
        hidden->setVisible(false);
        group->addChild(hidden);
        group->setRetained(true);
        scene->addChild(group);
        Director::instance().runWithScene(scene);
        h.step(2);
    }
    // Quads of the last drawn frame, and how often the group drew its picture over a step.
    size_t quadsDrawn() const { return h.renderer().lastFrame().size(); }
    unsigned rendersOver(const std::function<void()>& change)
    {
        // Three frames follow the change, so a group that rendered every frame would count 3 where
        // one redraw counts 1.
        const unsigned before = group->layerRenders();
        change();
        h.step(3);
        return group->layerRenders() - before;
    }

    // Declared first, so it is built before the constructor body needs it and destroyed after the
    // scene, group and sprite references below are released.
    testing::EngineHarness h;
    Ref<Scene> scene;
    Ref<Node> group;
    std::vector<Sprite*> pictures;
    Ref<Sprite> hidden;
};

TEST_F(RetainedLayer, AStillGroupIsOnePictureDrawnOnce)
{
    EXPECT_EQ(group->layerRenders(), 1u);
    EXPECT_EQ(quadsDrawn(), 1u);
    EXPECT_EQ(rendersOver([] {}), 0u);
    EXPECT_EQ(quadsDrawn(), 1u);
}

TEST_F(RetainedLayer, EveryKindOfChangeBelowDrawsThePictureOnceMore)
{
    // The changes run in this order on one tree and add up: the second sprite is turned before it
    // is removed, and the renderer is replaced last.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"move", [&] { pictures[0]->setPosition(10, 10); }},
        {"turn", [&] { pictures[1]->setRotation(30); }},
        {"tint",
         [&] {
             pictures[2]->setColor({255, 0, 0});
         }},
        {"fade", [&] { pictures[2]->setOpacity(100); }},
        {"show", [&] { hidden->setVisible(true); }},
        {"add", [&] { pictures[0]->addChild(Sprite::createWithTexture(solid(9))); }},
        {"remove", [&] { group->removeChild(pictures[1]); }},
        {"new pixels", [&] { pictures[0]->texture()->replacePixels(std::vector<uint8_t>(64, 7)); }},
        {"the group moves", [&] { group->setPosition(5, 0); }},
        {"a new renderer (a lost context)",
         [&] { Director::instance().setRenderer(std::make_unique<NullRenderer>()); }},
    };
    for (const auto& [what, change] : changes) {
        EXPECT_EQ(rendersOver(change), 1u) << what;
    }
}

TEST_F(RetainedLayer, WhatChangedUnderAHiddenNodeShowsWhenItDoes)
{
    auto inner = Sprite::createWithTexture(solid(30));
    hidden->addChild(inner);
    h.step(2);
    // The three moves happen under a hidden parent, and showing it afterwards must cost one
    // render, not one per move.
    for (int i = 0; i < 3; ++i) {
        inner->setPosition(float(i), 3);
        h.step(1);
    }
    EXPECT_EQ(rendersOver([&] { hidden->setVisible(true); }), 1u);
    // Once visible, the same inner sprite must again trigger a render by itself.
    EXPECT_EQ(rendersOver([&] { inner->setPosition(6, 6); }), 1u);
}

TEST_F(RetainedLayer, ASiblingThatChangesLeavesThePictureAlone)
{
    auto moving = Sprite::createWithTexture(solid(90));
    scene->addChild(moving);
    // The new sibling is drawn before the count is taken, so adding it has no part in the result.
    h.step(2);
    const unsigned before = group->layerRenders();
    for (int i = 0; i < 10; ++i) {
        moving->setPosition(float(i), float(i));
        h.step(1);
    }
    EXPECT_EQ(group->layerRenders(), before);
    // One quad is the group's picture, the other the moving sibling.
    EXPECT_EQ(quadsDrawn(), 2u);
}

TEST_F(RetainedLayer, TurnedOffTheGroupDrawsItsPicturesAgain)
{
    group->setRetained(false);
    h.step(1);
    // Three sprites are visible; the hidden fourth adds no quad.
    EXPECT_EQ(quadsDrawn(), 3u);
}

} // namespace
} // namespace pilo
