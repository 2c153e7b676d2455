/*
 * Tests how the engine finds the part of the screen that changed and redraws only that. The
 * FrameDamage tests change a small scene, step one frame and compare the Director's last damage
 * with the pixels expected to change. The DamageRects tests feed boxes and quads straight into a
 * Damage, where reset comes first, then add, then finish before the rectangles are read. The last
 * test drives a RenderQueue with a renderer that keeps its frame, and counts the quads drawn for
 * each damaged region.
 */
#include "engine/damage.h"
#include "engine/render_queue.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "harness/engine_harness.h"

#include <functional>
#include <gtest/gtest.h>

namespace pilo {
namespace {

constexpr int kW = 320, kH = 480;

// Both sides must be positive before multiplying: boxes apart in x and in y give two negative
// lengths, whose product would look like an overlap. The cast comes first so the product is formed
// in the wider type.
long long overlapArea(const PixelRect& a, const PixelRect& b)
{
    const int w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    const int h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return w > 0 && h > 0 ? (long long)w * h : 0;
}

// Every pixel of r is in the damage (its rectangles never overlap).
bool covers(const Damage& d, const PixelRect& r)
{
    if (d.whole()) {
        return true;
    }
    long long inside = 0;
    for (const PixelRect& o : d) {
        inside += overlapArea(o, r);
    }
    // Adding up areas works only while the rectangles are apart; a pixel counted twice could make
    // up for one left out. For {10, 10, 40, 35} the sum has to reach 30 * 25 = 750.
    return inside == overlapArea(r, r);
}

// Compares each pair once by starting b behind a. No rectangles, or just one, count as disjoint.
bool disjoint(const Damage& d)
{
    for (const PixelRect* a = d.begin(); a != d.end(); ++a) {
        for (const PixelRect* b = a + 1; b != d.end(); ++b) {
            if (overlapArea(*a, *b) > 0) {
                return false;
            }
        }
    }
    return true;
}

bool touches(const Damage& d, const PixelRect& r)
{
    if (d.whole()) {
        return true;
    }
    for (const PixelRect& o : d) {
        // Strict comparisons, since x1 and y1 lie just outside: {0, 0, 10, 10} and {10, 0, 20, 10}
        // share an edge but no pixel.
        if (o.x0 < r.x1 && r.x0 < o.x1 && o.y0 < r.y1 && r.y0 < o.y1) {
            return true;
        }
    }
    return false;
}

// The pixels a w x h picture anchored at its bottom left at (x, y) covers, y down.
PixelRect pixelsOf(int x, int y, int w, int h)
{
    // Scene y goes up and pixel y goes down, so top and bottom swap. A 10 x 10 picture at (50, 50)
    // gives {50, 420, 60, 430}.
    return {x, kH - y - h, x + w, kH - y};
}

// A background, a second still picture and one 10 x 10 picture to change, drawn each
// frame (redraw on change is off so an unchanged frame still draws).
class FrameDamage : public ::testing::Test {
protected:
    FrameDamage()
    {
        auto& d = Director::instance();
        h.renderer().setWantsDamage(true);
        back =
            Sprite::createWithTexture(Texture::create(4, 4, std::vector<uint8_t>(64, 255), false));
        back->setAnchorPoint({0, 0});
        // Stretches the 4 x 4 texture by 80 and 120 to fill the 320 x 480 screen.
        back->setScaleX(kW / 4.0f);
        back->setScaleY(kH / 4.0f);
        scene = Scene::create();
        scene->addChild(back, -1);
        still = picture(200, 400);
        scene->addChild(still);
        moving = picture(50, 50);
        scene->addChild(moving);
        d.runWithScene(scene);
        // Gets the scene running and drawn before a test starts, so the next frame has an earlier
        // one to be compared with.
        h.step(2);
    }
    static Ref<Sprite> picture(float x, float y)
    {
        // 400 bytes are 10 x 10 pixels of four channels.
        auto s = Sprite::createWithTexture(
            Texture::create(10, 10, std::vector<uint8_t>(400, 200), false));
        s->setAnchorPoint({0, 0});
        s->setPosition(x, y);
        return s;
    }
    // Draws one frame and gives its damage by reference, not as a copy: finish checking it before
    // stepping again.
    const Damage& damageOfNextFrame()
    {
        h.step(1);
        return Director::instance().lastDamage();
    }

    // Declared first so that it is destroyed last, after the scene and sprites below have let go
    // of their references.
    testing::EngineHarness h{{float(kW), float(kH)}};
    Ref<Scene> scene;
    Ref<Sprite> back, still, moving;
};

TEST_F(FrameDamage, AnUnchangedFrameDamagesNothing)
{
    const Damage& d = damageOfNextFrame();
    EXPECT_TRUE(d.empty());
    EXPECT_EQ(d.fraction(), 0);
}

TEST_F(FrameDamage, AMovedPictureDamagesItsOldAndNewPlaceOnly)
{
    moving->setPosition(250, 300);
    const Damage& d = damageOfNextFrame();
    // Has to come before covers(), which answers true for whole damage and would then prove
    // nothing.
    ASSERT_FALSE(d.whole());
    EXPECT_TRUE(covers(d, pixelsOf(50, 50, 10, 10)));
    EXPECT_TRUE(covers(d, pixelsOf(250, 300, 10, 10)));
    EXPECT_FALSE(touches(d, pixelsOf(200, 400, 10, 10))); // the still picture
    // Two 10 x 10 places are 200 of 153600 pixels, about 0.0013, so the limit leaves room for
    // margins but not for a box around both.
    EXPECT_LT(d.fraction(), 0.01);
    // And the frame after, with nothing more changed, damages nothing.
    EXPECT_TRUE(damageOfNextFrame().empty());
}

TEST_F(FrameDamage, EveryChangeOfLookDamagesThePictureAndNothingElse)
{
    // Whatever the change, the full old 10 x 10 place must be damaged, even when the picture is
    // hidden or shows a smaller frame. New pixels leave the sprite itself alone, so that change
    // has to be noticed through its texture.
    const struct {
        const char* what;
        std::function<void(Sprite&)> change;
    } cases[] = {
        {"opacity", [](Sprite& s) { s.setOpacity(100); }},
        {"colour",
         [](Sprite& s) {
             s.setColor({255, 0, 0});
         }},
        {"hidden", [](Sprite& s) { s.setVisible(false); }},
        {"turned", [](Sprite& s) { s.setRotation(10); }},
        {"frame",
         [](Sprite& s) {
             s.setTextureRect({0, 0, 5, 5});
         }},
        {"new pixels", [](Sprite& s) { s.texture()->replacePixels(std::vector<uint8_t>(400, 9)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh picture, or a sprite hidden or turned by an earlier case
        // would spoil the next one.
        moving->removeFromParent();
        moving = picture(50, 50);
        scene->addChild(moving);
        // Draws the exchange of pictures first, so the frame measured below holds nothing but the
        // change.
        h.step(1);
        c.change(*moving);
        const Damage& d = damageOfNextFrame();
        ASSERT_FALSE(d.whole());
        EXPECT_TRUE(covers(d, pixelsOf(50, 50, 10, 10)));
        EXPECT_FALSE(touches(d, pixelsOf(200, 400, 10, 10)));
        EXPECT_LT(d.fraction(), 0.01);
    }
}

TEST_F(FrameDamage, ARemovedPictureDamagesWhereItWasAndAnAddedOneWhereItIs)
{
    moving->removeFromParent();
    const Damage& gone = damageOfNextFrame();
    ASSERT_FALSE(gone.whole());
    EXPECT_TRUE(covers(gone, pixelsOf(50, 50, 10, 10)));
    EXPECT_FALSE(touches(gone, pixelsOf(200, 400, 10, 10)));

    // Drawn before the still picture: the quads after it are found again.
    scene->addChild(picture(120, 120), -1);
    const Damage& came = damageOfNextFrame();
    ASSERT_FALSE(came.whole());
    EXPECT_TRUE(covers(came, pixelsOf(120, 120, 10, 10)));
    EXPECT_FALSE(touches(came, pixelsOf(200, 400, 10, 10)));
}

TEST_F(FrameDamage, ASceneChangeOrANewWindowSizeDamagesAll)
{
    auto& d = Director::instance();
    d.replaceScene(Scene::create());
    h.step(1); // the swap comes at the end of this frame
    EXPECT_TRUE(damageOfNextFrame().whole());
    EXPECT_TRUE(damageOfNextFrame().empty());
    // The size is the same as before: setting it is enough to damage everything.
    d.setWindowSize({float(kW), float(kH)}, {float(kW), float(kH)});
    EXPECT_TRUE(damageOfNextFrame().whole());
}

TEST_F(FrameDamage, ChangesOverMostOfTheScreenDamageAll)
{
    // The background reaches every pixel, so one changed sprite is enough here.
    back->setColor({10, 10, 10});
    EXPECT_TRUE(damageOfNextFrame().whole());
}

TEST(DamageRects, BoxesBecomeRectanglesApartThatCoverThemAndLittleMore)
{
    Damage d;
    d.reset(1000, 1000);
    std::vector<PixelRect> boxes;
    for (int i = 0; i < 40; ++i) {
        // Spreads the boxes in a fixed, repeatable way, with sides from 4 to 33. Box 7 gets x =
        // 959 % 900 = 59, y = 497 and side 11. None reaches past 932, so covers() can ask for each
        // box in full.
        const int x = (i * 137) % 900, y = (i * 71) % 900, side = 4 + i % 30;
        boxes.push_back({x, y, x + side, y + side});
        d.add(float(x), float(y), float(x + side), float(y + side));
    }
    d.add(10, 10, 30, 30);
    d.add(20, 20, 40, 35);             // overlapping the one before
    d.add(-50, -50, -10, -10);         // off the target
    d.add(400, 400, 400, 480);         // empty
    d.add(995.5f, 995.5f, 1200, 1200); // clipped
    d.finish();
    ASSERT_FALSE(d.whole());
    EXPECT_LE(d.size(), Damage::kMaxRects);
    EXPECT_TRUE(disjoint(d)) << "a pixel would be drawn twice";
    for (const PixelRect& b : boxes) {
        EXPECT_TRUE(covers(d, b)) << b.x0 << "," << b.y0;
    }
    // The box around the two overlapping ones, including pixels such as (35, 12) that neither
    // holds: they are expected to be joined into one rectangle.
    EXPECT_TRUE(covers(d, {10, 10, 40, 35}));
    // The edge at 995.5 rounds outwards to 995, and the check asks for one more pixel of margin.
    EXPECT_TRUE(covers(d, {994, 994, 1000, 1000}));
    for (const PixelRect& r : d) {
        EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= 1000 && r.y1 <= 1000);
    }
    // A loose limit, since joining boxes to stay within kMaxRects takes in pixels that no box
    // holds.
    EXPECT_LT(d.fraction(), 0.6);
}

TEST(DamageRects, ATurnedQuadDamagesAboutItsOutlineNotItsUprightBox)
{
    // A 200 x 200 square turned 45 degrees about (500, 500): its upright box is twice
    // its area.
    Quad q;
    // Half the diagonal: 200 / sqrt(2) is about 141.42, the distance from the centre to each
    // corner.
    const float r = 141.42f;
    const Vec2 corners[4] = {{500, 500 + r}, {500 + r, 500}, {500, 500 - r}, {500 - r, 500}};
    for (int i = 0; i < 4; ++i) {
        q.v[i].x = corners[i].x;
        q.v[i].y = corners[i].y;
    }
    Damage d;
    d.reset(1000, 1000);
    d.add(q);
    d.finish();
    ASSERT_FALSE(d.whole());
    EXPECT_TRUE(disjoint(d));
    for (const Vec2& c : corners) {
        EXPECT_TRUE(covers(d, {int(c.x) - 1, int(c.y) - 1, int(c.x) + 1, int(c.y) + 1}));
    }
    EXPECT_TRUE(covers(d, {450, 450, 550, 550}));
    // The square is 40000 of a million pixels, 0.04, and its upright box 0.08. The damage must
    // therefore lie between 0.04 and 0.06: more than the square itself, as rectangles overshoot
    // slanted edges, but well below the box.
    const double square = 200.0 * 200.0 / 1e6, upright = 2 * square;
    EXPECT_GT(d.fraction(), square);
    EXPECT_LT(d.fraction(), 0.75 * upright);
}

TEST(DamageRects, MostOfTheTargetBecomesTheWhole)
{
    Damage d;
    d.reset(100, 100);
    d.add(0, 0, 100, 50);
    EXPECT_FALSE(d.whole());
    d.finish();
    EXPECT_FALSE(d.whole());
    // Adds to the half already there, even after a finish: 50 and 40 of 100 rows make 90%, enough
    // for the whole, while 50% alone was not.
    d.add(0, 60, 100, 100);
    d.finish();
    EXPECT_TRUE(d.whole());
    EXPECT_EQ(d.fraction(), 1);
}

// Keeps its last frame; records the regions and the quads drawn in each.
class KeepingRenderer : public NullRenderer {
public:
    KeepingRenderer() { setWantsDamage(true); }
    // Accepts a partial redraw unless everything is damaged; a whole frame then opens no regions.
    bool redrawsOnlyDamage(Damage& d) override { return !d.whole(); }
    void redrawRegion(const PixelRect& r) override { regions.push_back({r, 0}); }
    void drawQuads(const Texture* t, const Quad* q, size_t n) override
    {
        // Quads count for the region opened last. In a whole frame there is none, and they only go
        // on to the base class.
        if (!regions.empty()) {
            regions.back().quads += n;
        }
        NullRenderer::drawQuads(t, q, n);
    }
    // Sent through drawQuads so that opaque quads are counted for their region too.
    void drawOpaqueQuads(const Texture* t, const Quad* q, size_t n) override { drawQuads(t, q, n); }
    struct Region {
        PixelRect rect;
        size_t quads;
    };
    std::vector<Region> regions;
};

TEST(DamageDrawing, OnlyTheQuadsReachingADamagedRectangleAreRedrawn)
{
    KeepingRenderer renderer;
    RenderQueue queue;
    const auto frame = [&](float movingX, float movingY) {
        // Keeps only the current frame's regions; the queue itself lives on, as it needs the
        // previous frame to compare with.
        renderer.regions.clear();
        queue.begin(&renderer, {100, 100}, 100, 100);
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        const auto rect = [&](float x0, float y0, float x1, float y1, uint8_t alpha) {
            const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            queue.addQuad(nullptr, corners, uv, {255, 255, 255, alpha});
        };
        rect(0, 0, 100, 100, 255);                               // background: reaches every region
        rect(80, 80, 90, 90, 128);                               // far from the change: not redrawn
        rect(movingX, movingY, movingX + 10, movingY + 10, 128); // the change
        queue.flush();
    };
    frame(10, 10);
    // The first frame is whole: no regions, every quad.
    EXPECT_TRUE(renderer.regions.empty());
    EXPECT_EQ(queue.quadsThisFrame(), 3u);

    frame(40, 60);
    ASSERT_EQ(renderer.regions.size(), 2u); // old and new place, apart
    // The background in each, the moving quad in its new place; the far quad in none.
    EXPECT_EQ(renderer.regions[0].quads + renderer.regions[1].quads, 3u);
    // Quads are counted per region drawn: the background twice and the moving one once, unlike the
    // first frame, where three different quads were drawn once each.
    EXPECT_EQ(queue.quadsThisFrame(), 3u);
    frame(40, 60);
    EXPECT_TRUE(renderer.regions.empty());
    // Three quads were submitted again, but with nothing changed none reaches the renderer.
    EXPECT_EQ(queue.quadsThisFrame(), 0u);
}

} // namespace
} // namespace pilo
