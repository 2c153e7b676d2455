/*
 * Checks that a window of another shape than the design area is filled to its edges with the
 * background's nearest colours. BackedScreen supplies a background whose colour encodes position,
 * shownAt reads the texel drawn at a window point, and expectFilledFromTheBackground compares the
 * two over a grid of points. A screen has to be running and stepped once before it is sampled, and
 * after a resize the refit and another step come first.
 */
#include "common/running_screen.h"
#include "common/screen.h"
#include "engine/director.h"
#include "engine/texture.h"
#include "harness/game_harness.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace pilo::testing {
namespace {

// A screen whose background is a quarter taller than the design area, as the game's are,
// with red growing to the right and green growing upward.
struct BackedScreen : Screen {
    bool init() override
    {
        // The geometry read below is only there once the base init has succeeded.
        if (!Screen::init()) {
            return false;
        }
        const int w = int(geometry().designSize.width),
                  h = int(geometry().designSize.height * 1.25f);
        std::vector<uint8_t> rgba(size_t(w * h * 4), 255);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &rgba[size_t(y * w + x) * 4];
                // Red runs from 0 in the left column to 255 in the right one. Row 0 is the top of
                // the picture, so green counts rows from the bottom: 255 in row 0, 0 in row h - 1.
                p[0] = uint8_t(x * 255 / (w - 1));
                p[1] = uint8_t((h - 1 - y) * 255 / (h - 1));
                p[2] = 0;
            }
        }
        auto bg = Sprite::createWithTexture(Texture::create(w, h, std::move(rgba), true));
        bg->setPosition(base(160, 240));
        designNode->addChild(bg, 0);
        // The tests take this sprite as the reference for the colours they expect.
        bgSprite = bg;
        return true;
    }
};

struct Shown {
    int red, green;
};

// What the topmost textured sprite shows at a window point; nullopt where only the
// layer's own colour is.
std::optional<Shown> shownAt(Screen& screen, Vec2 point)
{
    std::vector<Node*> all;
    collectNodes(&screen, all);
    // Walking backwards meets the nodes collected last first, so the first sprite that covers the
    // point is the one on top.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        auto* s = dynamic_cast<Sprite*>(*it);
        if (!s || !s->texture() || !s->isVisible()) {
            continue;
        }
        const Vec2 p = s->convertToNodeSpace(point);
        const Size c = s->contentSize();
        if (p.x < 0 || p.y < 0 || p.x > c.width || p.y > c.height) {
            continue;
        }
        const Texture& t = *s->texture();
        const Rect r = s->textureRect();
        // A point on the right border passes the check above and would give a column one past the
        // end, 640 in a texture 640 wide, so it is held to the last texel.
        const int tx = std::min(int(r.origin.x + p.x / c.width * r.size.width), t.pixelsWide() - 1);
        // Node y grows upward and texture rows run downward, hence the flip.
        const int ty = std::min(int(r.origin.y + (c.height - p.y) / c.height * r.size.height),
                                t.pixelsHigh() - 1);
        const uint8_t* px = &t.pixels()[size_t(ty * t.pixelsWide() + tx) * 4];
        return Shown{px[0], px[1]};
    }
    return std::nullopt;
}

// Every window point shows about the colour of the background's pixel nearest to it.
void expectFilledFromTheBackground(Screen& screen, Size window)
{
    Sprite* bg = screen.bgSprite;
    const Size c = bg->contentSize();
    // Samples about 23 by 31 points, starting half a pixel inside the window.
    for (float x = 0.5f; x < window.width; x += window.width / 23) {
        for (float y = 0.5f; y < window.height; y += window.height / 31) {
            const auto shown = shownAt(screen, {x, y});
            ASSERT_TRUE(shown) << "nothing at " << x << "," << y;
            const Vec2 local = bg->convertToNodeSpace({x, y});
            // Clamping turns a point beside the background into its nearest edge. In a 900 x 700
            // window the background spans x from about 217 to 683, so x = 0.5 expects red 0 and
            // points beyond 683 expect 255.
            const float red = std::clamp(local.x / c.width, 0.0f, 1.0f) * 255;
            const float green = std::clamp(local.y / c.height, 0.0f, 1.0f) * 255;
            EXPECT_NEAR(shown->red, red, 12) << "at " << x << "," << y;
            EXPECT_NEAR(shown->green, green, 12) << "at " << x << "," << y;
        }
    }
}

Ref<Scene> sceneOf(Ref<Screen> layer)
{
    auto scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

TEST(Letterbox, AWindowOfAnotherShapeShowsTheBackgroundsEdgesInItsBars)
{
    for (Size window : {Size{900, 700}, Size{400, 1000}, Size{1400, 500}, Size{320, 480}}) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        GameHarness h(window);
        Ref<Screen> screen = createScreen<BackedScreen>();
        Director::instance().runWithScene(sceneOf(screen));
        h.step();
        expectFilledFromTheBackground(*screen, window);
    }
}

TEST(Letterbox, TheBarsFollowAResize)
{
    GameHarness h({320, 480});
    Ref<Screen> screen = createScreen<BackedScreen>();
    Director::instance().runWithScene(sceneOf(screen));
    h.step();
    // The bars move from the sides to the top and bottom, and the last window needs none, so stale
    // bars would show as wrong colours.
    for (Size window : {Size{900, 700}, Size{320, 900}, Size{320, 480}}) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        Director::instance().setWindowSize(window, window);
        refitScreensToWindow();
        h.step();
        expectFilledFromTheBackground(*screen, window);
    }
}

} // namespace
} // namespace pilo::testing
