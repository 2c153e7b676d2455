// Known scenes drawn through the whole engine (nodes, sprites, sheet frames) by the
// SDL backend off screen, checked at a few pixels.
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "sdl/pixels.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace pilo::test {
namespace {

constexpr int kSize = 64;

struct EngineScene : ::testing::Test {
    Ref<Scene> scene;
    void SetUp() override
    {
        auto& d = Director::instance();
        d.reset();
        d.setRenderer(SdlRenderer::createOffscreen(kSize, kSize));
        d.setWindowSize({kSize, kSize}, {kSize, kSize});
        scene = Scene::create();
        d.runWithScene(scene);
    }
    void TearDown() override
    {
        Director::instance().reset();
        Director::instance().setRenderer(nullptr);
    }
    // Pixel at window point (x, y), origin bottom left as the scene sees it.
    Rgba at(int x, int y)
    {
        Director::instance().drawScene();
        int w = 0, h = 0;
        const auto px = Director::instance().renderer()->readFramePixels(w, h);
        return pixelAt(px, w, x, h - 1 - y);
    }
};

TEST_F(EngineScene, AnchorPlacesTheSpriteCornerOnItsPosition)
{
    auto s = Sprite::createWithTexture(solidTexture(8, 8, {255, 0, 0, 255}));
    s->setAnchorPoint({0, 0});
    s->setPosition(10, 20);
    scene->addChild(s);
    EXPECT_TRUE(near(at(11, 21), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(17, 27), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(9, 21), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(11, 29), {0, 0, 0, 255}));
}

TEST_F(EngineScene, OpacityBlendsOverWhatIsBehind)
{
    auto back = Sprite::createWithTexture(solidTexture(kSize, kSize, {0, 0, 255, 255}));
    back->setAnchorPoint({0, 0});
    scene->addChild(back, 0);
    auto front = Sprite::createWithTexture(solidTexture(20, 20, {255, 255, 255, 255}));
    front->setPosition(32, 32);
    front->setOpacity(128);
    scene->addChild(front, 1);
    EXPECT_TRUE(near(at(32, 32), {128, 128, 255, 255}, 4));
    EXPECT_TRUE(near(at(5, 5), {0, 0, 255, 255}));
}

TEST_F(EngineScene, ClockwiseRotationTurnsThePicture)
{
    // Left half red, right half green. Where the red half ends up, by the turn (the
    // software renderer's rectangle shortcut must not undo quarter and half turns).
    std::vector<uint8_t> px(16 * 4 * 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 16; ++x) {
            const size_t i = (size_t(y) * 16 + size_t(x)) * 4;
            px[i] = x < 8 ? 255 : 0;
            px[i + 1] = x < 8 ? 0 : 255;
            px[i + 3] = 255;
        }
    }
    auto s = Sprite::createWithTexture(Texture::create(16, 4, px, false));
    s->setPosition(32, 32);
    scene->addChild(s);
    struct Case {
        float degrees;
        int redX, redY, greenX, greenY;
    };
    for (const Case& c : {Case{0, 27, 32, 37, 32}, Case{90, 32, 37, 32, 27},
                          Case{180, 37, 32, 27, 32}, Case{270, 32, 27, 32, 37}}) {
        s->setRotation(c.degrees);
        EXPECT_TRUE(near(at(c.redX, c.redY), {255, 0, 0, 255})) << c.degrees;
        EXPECT_TRUE(near(at(c.greenX, c.greenY), {0, 255, 0, 255})) << c.degrees;
    }
}

TEST_F(EngineScene, RotatedSheetFrameDrawsUpright)
{
    // The picture is 8 wide, 4 high: red top row, green below. Stored turned a quarter
    // clockwise in the sheet it is 4 wide, 8 high with red in its right column.
    std::vector<uint8_t> px(4 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 4; ++x) {
            const size_t i = (size_t(y) * 4 + size_t(x)) * 4;
            const bool red = x == 3;
            px[i] = red ? 255 : 0;
            px[i + 1] = red ? 0 : 255;
            px[i + 3] = 255;
        }
    }
    auto frame = SpriteFrame::create(Texture::create(4, 8, px, false), {0, 0, 8, 4}, true);
    auto s = Sprite::createWithSpriteFrame(frame);
    s->setScale(4);
    s->setPosition(32, 32);
    scene->addChild(s);
    EXPECT_EQ(s->contentSize(), Size(8, 4));
    EXPECT_TRUE(near(at(32, 39), {255, 0, 0, 255})); // top row of the picture
    EXPECT_TRUE(near(at(32, 27), {0, 255, 0, 255})); // below it
    EXPECT_TRUE(near(at(48, 32), {0, 0, 0, 255}));   // 8 x 4 scaled: 32 wide, 16 high
}

TEST_F(EngineScene, PremultipliedEdgesShowNoDarkHalo)
{
    auto back = Sprite::createWithTexture(solidTexture(kSize, kSize, {255, 255, 255, 255}));
    back->setAnchorPoint({0, 0});
    scene->addChild(back, 0);
    // A white pixel at a quarter alpha, premultiplied: (64, 64, 64, 64).
    auto edge = Sprite::createWithTexture(solidTexture(16, 16, {64, 64, 64, 64}, true));
    edge->setPosition(32, 32);
    scene->addChild(edge, 1);
    // White over white stays white; a straight-alpha reading would darken it to ~207.
    EXPECT_TRUE(near(at(32, 32), {255, 255, 255, 255}, 4));
}

// A group drawn from its cached picture looks as the group drawn picture by picture:
// see-through pictures over each other, one turned, over a background outside the group.
TEST_F(EngineScene, ARetainedGroupLooksAsItsPictures)
{
    auto back = Sprite::createWithTexture(solidTexture(kSize, kSize, {30, 90, 200, 255}));
    back->setAnchorPoint({0, 0});
    scene->addChild(back, 0);
    auto group = Node::create();
    scene->addChild(group, 1);
    const Rgba colours[3] = {{250, 40, 40, 200}, {40, 250, 90, 120}, {255, 255, 255, 255}};
    for (int i = 0; i < 3; ++i) {
        auto s = Sprite::createWithTexture(solidTexture(24, 16, colours[i]));
        s->setPosition(20.0f + 9 * float(i), 24.0f + 7 * float(i));
        s->setRotation(i == 1 ? 25.0f : 0.0f);
        s->setOpacity(i == 2 ? 90 : 255);
        group->addChild(s);
    }
    const auto frame = [&] {
        Director::instance().drawScene();
        int w = 0, h = 0;
        return Director::instance().renderer()->readFramePixels(w, h);
    };
    const auto plain = frame();
    group->setRetained(true);
    const auto cached = frame();
    ASSERT_EQ(group->layerRenders(), 1u);
    ASSERT_EQ(plain.size(), cached.size());
    int worst = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        worst = std::max(worst, std::abs(int(plain[i]) - int(cached[i])));
    }
    EXPECT_LE(worst, 3); // blending rounds once more through the picture
}

} // namespace
} // namespace pilo::test
