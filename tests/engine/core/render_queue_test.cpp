/*
 * Tests which quads the render queue passes on and how it groups them. A small helper begins a
 * queue on a 100 x 200 target, adds rectangles in drawing order and, after flush(), lets the test
 * look at the runs a recording renderer received. Quads hidden by a later opaque one, outside the
 * target or fully clear are dropped; neighbours that agree in texture and opacity share a run. The
 * remaining tests measure overdraw, clipped area and whether a texture counts as opaque.
 */
#include "engine/backend/null/null_renderer.h"
#include "engine/render_queue.h"
#include "engine/texture.h"

#include <gtest/gtest.h>
#include <string>

namespace pilo {
namespace {

constexpr int kW = 100, kH = 200;

Ref<Texture> textureWithAlpha(uint8_t alpha)
{
    std::vector<uint8_t> rgba(4 * 4 * 4, 255);
    rgba[3] = alpha; // one pixel is enough to make a picture translucent
    return Texture::create(4, 4, std::move(rgba), false);
}

// Records each run the queue hands over: its texture, its size and whether it came as
// opaque.
class RunRecorder : public NullRenderer {
public:
    struct Run {
        const Texture* texture;
        size_t count;
        bool opaque;
    };
    void drawQuads(const Texture* t, const Quad* q, size_t n) override
    {
        runs.push_back({t, n, false});
        NullRenderer::drawQuads(t, q, n);
    }
    void drawOpaqueQuads(const Texture* t, const Quad* q, size_t n) override
    {
        runs.push_back({t, n, true});
        // Calling the base's drawQuads by its full name bypasses the override above, so an opaque
        // run is recorded once.
        NullRenderer::drawQuads(t, q, n);
    }
    std::vector<Run> runs;
};

// World space is the target's pixels, y up.
struct Frame {
    RunRecorder renderer;
    RenderQueue queue;
    // The queue is given the address of renderer, so a Frame must stay where it was built.
    Frame() { queue.begin(&renderer, {float(kW), float(kH)}, kW, kH); }
    void rect(const Texture* t, float x0, float y0, float x1, float y1, uint8_t alpha = 255)
    {
        const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        // v runs against y: the bottom corners get 1 and the top ones 0.
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        queue.addQuad(t, corners, uv, {255, 255, 255, alpha});
    }
    size_t drawn()
    {
        size_t n = 0;
        for (const auto& r : renderer.runs) {
            n += r.count;
        }
        return n;
    }
};

TEST(RenderQueue, WhatALaterOpaqueRectangleCoversIsNotDrawn)
{
    auto opaque = textureWithAlpha(255);
    auto translucent = textureWithAlpha(0);
    struct Case {
        std::string what;
        const Texture* cover;
        uint8_t coverAlpha;
        float x0, y0, x1, y1; // the quad under the cover (-50, 0, 90, 190)
        size_t drawn;
    };
    const Case cases[] = {
        {"inside an opaque picture", opaque, 255, 10, 10, 80, 180, 1},
        {"exactly under it", opaque, 255, 0, 0, 90, 190, 1},
        {"inside a solid colour", nullptr, 255, 10, 10, 20, 20, 1},
        {"sticking out past its edge", opaque, 255, 10, 10, 95, 20, 2},
        {"sticking out only past the target's edge", opaque, 255, -10, 10, 20, 20, 1},
        {"under a faded opaque picture", opaque, 254, 10, 10, 20, 20, 2},
        {"under a faded colour", nullptr, 128, 10, 10, 20, 20, 2},
        {"under a picture with a clear pixel", translucent, 255, 10, 10, 20, 20, 2},
    };
    for (const Case& c : cases) {
        Frame f;
        f.rect(opaque, c.x0, c.y0, c.x1, c.y1);
        // Added second, so it lies on top. A shared edge still counts as covered, a quad reaching
        // x = 95 past the cover's 90 does not, and a cover alpha of 254 is already enough to keep
        // what is below.
        f.rect(c.cover, -50, 0, 90, 190, c.coverAlpha);
        f.queue.flush();
        EXPECT_EQ(f.drawn(), c.drawn) << c.what;
    }
}

TEST(RenderQueue, AQuadDrawnAfterAnOpaqueOneIsKeptAndOffTargetQuadsAreDropped)
{
    auto opaque = textureWithAlpha(255);
    Frame f;
    f.rect(opaque, 0, 0, 100, 200);
    f.rect(opaque, 10, 10, 20, 20);     // on top: drawn
    f.rect(opaque, 150, 10, 160, 20);   // right of the target
    f.rect(opaque, 10, -30, 20, -1);    // below it
    f.rect(nullptr, 10, 10, 20, 20, 0); // fully clear
    f.queue.flush();
    EXPECT_EQ(f.drawn(), 2u);
    // Five quads came in and two went out. The count matches the two outside the target; the clear
    // one is dropped without being counted.
    EXPECT_EQ(f.queue.culledThisFrame(), 2u);
}

TEST(RenderQueue, OpaqueAndTranslucentQuadsGoInSeparateRuns)
{
    auto opaque = textureWithAlpha(255);
    auto translucent = textureWithAlpha(10);
    Frame f;
    f.rect(opaque, 0, 0, 10, 10);
    f.rect(opaque, 20, 0, 30, 10);
    f.rect(opaque, 40, 0, 50, 10, 200); // faded: blends
    f.rect(translucent, 60, 0, 70, 10);
    f.rect(nullptr, 80, 0, 90, 10);
    f.queue.flush();
    // Five quads that do not overlap make four runs: only the first two agree in both texture and
    // opacity, and the faded one splits off although it shares their texture.
    ASSERT_EQ(f.renderer.runs.size(), 4u);
    EXPECT_TRUE(f.renderer.runs[0].opaque);
    EXPECT_EQ(f.renderer.runs[0].count, 2u);
    EXPECT_FALSE(f.renderer.runs[1].opaque);
    EXPECT_FALSE(f.renderer.runs[2].opaque);
    EXPECT_TRUE(f.renderer.runs[3].opaque);
    EXPECT_EQ(f.renderer.runs[3].texture, nullptr);
}

TEST(RenderQueue, OverdrawCountsTheCoveredPixelsOverTheTarget)
{
    auto translucent = textureWithAlpha(0);
    Frame f;
    f.queue.setMeasuresOverdraw(true);
    // The clear pixel in the texture keeps these quads from hiding one another, so all three add
    // up.
    f.rect(translucent, 0, 0, 100, 200);
    f.rect(translucent, 0, 0, 100, 100);
    // Inside are 50 x 50 = 2500 of its 10000 pixels, which brings the ratio to 32500 / 20000 =
    // 1.625.
    f.rect(translucent, 50, 150, 150, 250); // a quarter of it inside
    f.queue.flush();
    EXPECT_NEAR(f.queue.overdrawThisFrame(), (20000.0 + 10000.0 + 2500.0) / 20000.0, 1e-6);
}

TEST(RenderQueue, TurnedQuadAreaIsClippedToTheTarget)
{
    // A diamond centred on the target's left edge: half of it is inside.
    Quad q;
    const float cx = 0, cy = 100, r = 20;
    q.v[0] = {cx, cy + r, 0, 0, {}};
    q.v[1] = {cx + r, cy, 0, 0, {}};
    q.v[2] = {cx, cy - r, 0, 0, {}};
    q.v[3] = {cx - r, cy, 0, 0, {}};
    // The diagonals are 2r long, so the whole diamond covers 2 * r * r = 800 and the half inside
    // 400.
    EXPECT_NEAR(quadAreaInside(q, kW, kH), r * r, 1e-3);
}

TEST(TextureOpacity, FollowsThePixels)
{
    auto t = textureWithAlpha(255);
    EXPECT_TRUE(t->isOpaque());
    std::vector<uint8_t> rgba(64, 255);
    // This is the alpha of the last pixel: the opacity check has to read to the end, and its
    // answer has to change when pixels are replaced.
    rgba[63] = 254;
    t->replacePixels(rgba);
    EXPECT_FALSE(t->isOpaque());
}

} // namespace
} // namespace pilo
