// The desktop program's headless frames sample pictures as its window does: a small
// label drawn smaller than its pixels keeps every thin stroke.
#include "desktop_graphics.h"
#include "engine/backend/renderer.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "sdl/pixels.h"

#include <gtest/gtest.h>

namespace pilo::test {
namespace {

constexpr int kSize = 64;

// 24 rows of white with a one-pixel dark stroke every fourth row, like the bars of
// an E in a small label.
Ref<Texture> strokes()
{
    std::vector<uint8_t> px(24 * 24 * 4, 255);
    for (int y = 1; y < 24; y += 4) {
        for (int x = 0; x < 24; ++x) {
            const size_t i = (size_t(y) * 24 + size_t(x)) * 4;
            px[i] = px[i + 1] = px[i + 2] = 0;
        }
    }
    return Texture::create(24, 24, std::move(px), true);
}

// Dark runs down the middle column of the picture's place.
int strokesSeen(const std::vector<uint8_t>& px, int width, int top, int bottom)
{
    int runs = 0;
    bool inRun = false;
    for (int y = top; y < bottom; ++y) {
        const bool dark = pixelAt(px, width, 32, y).r < 200;
        runs += dark && !inRun ? 1 : 0;
        inRun = dark;
    }
    return runs;
}

TEST(HeadlessFrame, SmallLabelKeepsEveryStrokeWhenDrawnSmaller)
{
    auto graphics =
        desktop::DesktopGraphics::createHeadless(desktop::RendererKind::Gles, kSize, kSize);
    ASSERT_TRUE(graphics);
    auto& d = Director::instance();
    d.reset();
    d.setRenderer(graphics->makeRenderer(true));
    d.setWindowSize({kSize, kSize}, {kSize, kSize});
    auto scene = Scene::create();
    // Scales at which a nearest-texel frame drops a stroke, as the -hd pictures are
    // drawn in windows smaller than 640 x 960.
    for (float scale : {0.75f, 0.8333f, 0.6f}) {
        scene->removeAllChildren();
        scene->addChild(LayerColor::create({255, 255, 255, 255}), -1);
        auto label = Sprite::createWithTexture(strokes());
        label->setScale(scale);
        label->setPosition(32, 32);
        scene->addChild(label);
        if (!d.runningScene()) {
            d.runWithScene(scene);
        }
        d.drawScene();
        int w = 0, h = 0;
        const auto px = d.renderer()->readFramePixels(w, h);
        ASSERT_EQ(w, kSize);
        const int half = int(12 * scale) + 1;
        EXPECT_EQ(strokesSeen(px, w, 32 - half, 32 + half), 6) << "at scale " << scale;
    }
    d.reset();
    d.setRenderer(nullptr);
}

} // namespace
} // namespace pilo::test
