/*
 * Draws small scenes through the renderer and compares single pixels with values worked out by
 * hand, covering edges, blending, tinting, orientation and the texture cache. Most tests hand a
 * drawing lambda to the fixture's frame helper, which returns the finished pixels, and sample well
 * inside a shape unless the edge itself is the point. Coordinates are in pixels with y pointing
 * down. The tests that need a particular frame size create an off-screen renderer and call
 * beginFrame, drawQuads, endFrame and readFramePixels themselves, in that order.
 */
#include "engine/texture.h"
#include "sdl/render_fixture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace pilo {
namespace {

using test::near;
using test::pixelAt;
using test::rectQuad;
using test::Rgba;
using test::solidTexture;

constexpr Color4 kBlack{0, 0, 0, 255};
constexpr Color4 kWhite{255, 255, 255, 255};

using SdlRendererTest = test::RenderFixture;
// Each TEST_P below runs twice, once per surface, so both must produce the same pixels within the
// tolerance of near.
INSTANTIATE_TEST_SUITE_P(Surfaces, SdlRendererTest,
                         ::testing::Values(test::DrawSurface::Offscreen, test::DrawSurface::Window),
                         test::surfaceName);

TEST_P(SdlRendererTest, SolidQuadCoversExactlyItsPixels)
{
    // The left and top edges are included, the right and bottom ones are not: columns 10 to 29 and
    // rows 20 to 39 are filled. The samples take both end pixels and the first pixel beyond three
    // of the sides.
    const Quad q = rectQuad(10, 20, 30, 40, {200, 40, 10, 255});
    auto px = frame(kBlack, [&] { renderer->drawQuads(nullptr, &q, 1); });

    EXPECT_TRUE(near(at(px, 10, 20), {200, 40, 10, 255})) << at(px, 10, 20);
    EXPECT_TRUE(near(at(px, 29, 39), {200, 40, 10, 255})) << at(px, 29, 39);
    EXPECT_TRUE(near(at(px, 9, 25), {0, 0, 0, 255})) << at(px, 9, 25);
    EXPECT_TRUE(near(at(px, 30, 25), {0, 0, 0, 255})) << at(px, 30, 25);
    EXPECT_TRUE(near(at(px, 15, 40), {0, 0, 0, 255})) << at(px, 15, 40);
}

TEST_P(SdlRendererTest, OpacityBlendsOverTheBackground)
{
    // Alpha 128 leaves 127/255 of the white behind it, so red and green become 255 * 127/255 =
    // 127, while blue stays at 128 + 127 = 255. The textured quad reaches its result the same way,
    // with the alpha coming from the vertex colour and the red from the texel.
    const Quad solid = rectQuad(0, 0, 32, 64, {0, 0, 255, 128});
    auto white = solidTexture(2, 2, {255, 0, 0, 255}, false);
    const Quad textured = rectQuad(32, 0, 64, 64, {255, 255, 255, 128});
    auto px = frame(kWhite, [&] {
        renderer->drawQuads(nullptr, &solid, 1);
        renderer->drawQuads(white.get(), &textured, 1);
    });

    EXPECT_TRUE(near(at(px, 16, 32), {127, 127, 255, 255})) << at(px, 16, 32);
    EXPECT_TRUE(near(at(px, 48, 32), {255, 127, 127, 255})) << at(px, 48, 32);
}

TEST_P(SdlRendererTest, VertexColourModulatesTheTexture)
{
    struct Case {
        Rgba texel;
        Color4 colour;
        Rgba want;
    };
    // Each channel is texel * colour / 255: in the second case 200 * 128 / 255 gives about 100,
    // and the other channels keep their value. The last case shares no channel between texel and
    // colour, so it must turn black; over the white clear that cannot be mistaken for a quad that
    // was not drawn.
    const Case cases[] = {
        {{255, 255, 255, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}},
        {{200, 100, 50, 255}, {128, 255, 255, 255}, {100, 100, 50, 255}},
        {{200, 100, 50, 255}, {255, 255, 255, 255}, {200, 100, 50, 255}},
        {{0, 200, 0, 255}, {0, 0, 255, 255}, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        auto tex = solidTexture(4, 4, c.texel, false);
        const Quad q = rectQuad(8, 8, 56, 56, c.colour);
        auto px = frame(kWhite, [&] { renderer->drawQuads(tex.get(), &q, 1); });
        EXPECT_TRUE(near(at(px, 32, 32), c.want)) << at(px, 32, 32) << " want " << c.want;
    }
}

TEST_P(SdlRendererTest, ColourIsInterpolatedBetweenCorners)
{
    Quad q = rectQuad(0, 0, 64, 64);
    // Corners 0 and 3 form the left side and 1 and 2 the right, so the colour changes along x
    // only.
    q.v[0].color = q.v[3].color = {255, 0, 0, 255}; // left edge red
    q.v[1].color = q.v[2].color = {0, 0, 255, 255}; // right edge blue
    auto px = frame(kBlack, [&] { renderer->drawQuads(nullptr, &q, 1); });

    const Rgba left = at(px, 1, 32), mid = at(px, 32, 32), right = at(px, 62, 32);
    EXPECT_GT(left.r, 240) << left;
    EXPECT_GT(right.b, 240) << right;
    // The centre of pixel 32 lies at 32.5 / 64, just past halfway, which gives about 125 red and
    // 129 blue. The wider tolerance of 8 leaves room for different ways of interpolating.
    EXPECT_TRUE(near(mid, {127, 0, 127, 255}, 8)) << mid;
}

TEST_P(SdlRendererTest, TextureTopRowIsDrawnAtTheTopLeftCorner)
{
    // Picture corners: top-left red, top-right green, bottom-left blue, bottom-right yellow.
    auto tex = Texture::create(
        2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255}, false);
    // Each texel covers a 32 x 32 block. The samples at 8 and 56 stay far from the middle, where
    // filtering may mix neighbouring texels.
    const Quad q = rectQuad(0, 0, 64, 64);
    auto px = frame(kBlack, [&] { renderer->drawQuads(tex.get(), &q, 1); });

    EXPECT_TRUE(near(at(px, 8, 8), {255, 0, 0, 255})) << at(px, 8, 8);
    EXPECT_TRUE(near(at(px, 56, 8), {0, 255, 0, 255})) << at(px, 56, 8);
    EXPECT_TRUE(near(at(px, 8, 56), {0, 0, 255, 255})) << at(px, 8, 56);
    EXPECT_TRUE(near(at(px, 56, 56), {255, 255, 0, 255})) << at(px, 56, 56);
}

TEST_P(SdlRendererTest, RotatedQuadPutsItsCornersWhereTheyWereTurned)
{
    // The same picture turned a quarter clockwise about the centre: its top-left corner
    // now sits at the top right of the screen, its bottom-left at the top left.
    auto tex = Texture::create(
        2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255}, false);
    Quad q = rectQuad(0, 0, 64, 64);
    const float c = 32, angle = float(M_PI / 2);
    // Only positions turn; texture coordinates stay with their corners, so the picture turns
    // along. With y down a positive angle is clockwise: the corner (0, 0) has dx = dy = -32 and
    // moves to x = 32 + 32 = 64, y = 32 - 32 = 0, the top right.
    for (Vertex& v : q.v) {
        const float dx = v.x - c, dy = v.y - c;
        v.x = c + dx * std::cos(angle) - dy * std::sin(angle);
        v.y = c + dx * std::sin(angle) + dy * std::cos(angle);
    }
    auto px = frame(kBlack, [&] { renderer->drawQuads(tex.get(), &q, 1); });

    EXPECT_TRUE(near(at(px, 56, 8), {255, 0, 0, 255})) << at(px, 56, 8);
    EXPECT_TRUE(near(at(px, 56, 56), {0, 255, 0, 255})) << at(px, 56, 56);
    EXPECT_TRUE(near(at(px, 8, 8), {0, 0, 255, 255})) << at(px, 8, 8);
    EXPECT_TRUE(near(at(px, 8, 56), {255, 255, 0, 255})) << at(px, 8, 56);
}

TEST_P(SdlRendererTest, DiamondLeavesTheBoundingBoxCornersClear)
{
    // A square turned 45 degrees: the tips are drawn, the box corners are not.
    Quad q;
    const Color4 red{255, 0, 0, 255};
    // The tips are 28 pixels from the centre (32, 32), so a point is inside when its horizontal
    // and vertical distances add up to less than 28. The sample (32, 7) has 25 and is red; (8, 8)
    // has 24 + 24 = 48 and stays black. Drawing the bounding box instead of the real corners would
    // fail there.
    q.v[0] = {32, 60, 0, 1, red};
    q.v[1] = {60, 32, 1, 1, red};
    q.v[2] = {32, 4, 1, 0, red};
    q.v[3] = {4, 32, 0, 0, red};
    auto px = frame(kBlack, [&] { renderer->drawQuads(nullptr, &q, 1); });

    for (auto [x, y] : {std::pair{32, 7}, {57, 32}, {32, 57}, {7, 32}, {32, 32}}) {
        EXPECT_TRUE(near(at(px, x, y), {255, 0, 0, 255})) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{8, 8}, {56, 8}, {8, 56}, {56, 56}}) {
        EXPECT_TRUE(near(at(px, x, y), {0, 0, 0, 255})) << x << "," << y;
    }
}

TEST_P(SdlRendererTest, PremultipliedEdgesBlendWithoutDarkHalo)
{
    // Left half opaque (200, 0, 0), right half the same at half coverage, stored
    // premultiplied as (100, 0, 0, 128).
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 4; ++i) {
        rgba.insert(rgba.end(), {200, 0, 0, 255, 100, 0, 0, 128});
    }
    // The final argument says that the colours are already multiplied by alpha, so blending adds
    // them unchanged: 100 + 127 = 227 over white. Multiplying by alpha a second time would give 50
    // + 127 = 177, the halo value named below.
    auto tex = Texture::create(2, 4, std::move(rgba), true);
    const Quad full = rectQuad(0, 0, 64, 32);
    const Quad faded = rectQuad(0, 32, 64, 64, {255, 255, 255, 128});
    auto px = frame(kWhite, [&] {
        renderer->drawQuads(tex.get(), &full, 1);
        renderer->drawQuads(tex.get(), &faded, 1);
    });

    EXPECT_TRUE(near(at(px, 16, 16), {200, 0, 0, 255})) << at(px, 16, 16);
    // Half coverage over white; a dark halo would show as (177, 127, 127).
    EXPECT_TRUE(near(at(px, 48, 16), {227, 127, 127, 255})) << at(px, 48, 16);
    // Opacity multiplies colour and coverage alike.
    EXPECT_TRUE(near(at(px, 16, 48), {227, 127, 127, 255})) << at(px, 16, 48);
    // Both halvings meet here: coverage is 128 * 128 / 255, about 64, and red is 100 * 128 / 255,
    // about 50. White keeps 191/255, giving 50 + 191 = 241 for red and 191 for the others. Two
    // roundings add up, hence the tolerance of 4.
    EXPECT_TRUE(near(at(px, 48, 48), {241, 191, 191, 255}, 4)) << at(px, 48, 48);
}

TEST_P(SdlRendererTest, OneRunDrawsEveryQuadWithItsOwnColour)
{
    std::vector<Quad> quads;
    const Color4 colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int i = 0; i < 3; ++i) {
        // The quads are 10 wide and start 20 apart, so the gap at x = 15 must stay black; joining
        // the run into one strip would fill it.
        quads.push_back(rectQuad(float(i) * 20, 0, float(i) * 20 + 10, 10, colours[i]));
    }
    auto px = frame(kBlack, [&] { renderer->drawQuads(nullptr, quads.data(), quads.size()); });

    EXPECT_TRUE(near(at(px, 5, 5), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(px, 25, 5), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(px, 45, 5), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(px, 15, 5), {0, 0, 0, 255}));
}

TEST_P(SdlRendererTest, ChangedPixelsAreUploadedAgain)
{
    auto tex = solidTexture(2, 2, {255, 0, 0, 255}, false);
    const Quad q = rectQuad(0, 0, 64, 64);
    // Every call renders a complete new frame with the same Texture object, so a change in the
    // result can come only from its pixels.
    auto draw = [&] { return frame(kBlack, [&] { renderer->drawQuads(tex.get(), &q, 1); }); };

    EXPECT_TRUE(near(at(draw(), 32, 32), {255, 0, 0, 255}));
    // Sixteen zero bytes are the four RGBA texels of the 2 x 2 texture, all fully clear. The black
    // background must show through; a stale upload would still be red.
    tex->replacePixels(std::vector<uint8_t>(16, 0));
    EXPECT_TRUE(near(at(draw(), 32, 32), {0, 0, 0, 255}));
    tex->replacePixels({0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255});
    EXPECT_TRUE(near(at(draw(), 32, 32), {0, 255, 0, 255}));
}

TEST_P(SdlRendererTest, ForgottenTextureIsDroppedAndRemadeOnUse)
{
    auto red = solidTexture(2, 2, {255, 0, 0, 255}, false);
    auto blue = solidTexture(2, 2, {0, 0, 255, 255}, false);
    const Quad q = rectQuad(0, 0, 64, 64);
    frame(kBlack, [&] {
        renderer->drawQuads(red.get(), &q, 1);
        renderer->drawQuads(blue.get(), &q, 1);
    });
    // Drawing is what puts a texture in the cache, one entry for each of the two used in this
    // frame.
    ASSERT_EQ(renderer->cachedTextureCount(), 2u);

    renderer->forgetTexture(red->id());
    EXPECT_EQ(renderer->cachedTextureCount(), 1u);
    renderer->forgetTexture(12345678); // unknown ids are fine
    EXPECT_EQ(renderer->cachedTextureCount(), 1u);

    // Forgetting drops only the renderer's copy. The Texture still holds its pixels, so drawing it
    // makes a new copy, and the count returns to 2 because blue's entry was never removed.
    auto px = frame(kBlack, [&] { renderer->drawQuads(red.get(), &q, 1); });
    EXPECT_TRUE(near(at(px, 32, 32), {255, 0, 0, 255}));
    EXPECT_EQ(renderer->cachedTextureCount(), 2u);
}

TEST(SdlRendererOffscreen, FrameFollowsTheRequestedSize)
{
    auto renderer = SdlRenderer::createOffscreen(16, 16);
    ASSERT_TRUE(renderer);
    // The size given to beginFrame replaces the 16 x 16 from creation. The pixel checked below,
    // (39, 23), lies outside the old size, so it exists only if the surface grew.
    renderer->beginFrame(40, 24, {10, 20, 30, 255});
    renderer->endFrame();
    int w = 0, h = 0;
    auto px = renderer->readFramePixels(w, h);
    ASSERT_EQ(w, 40);
    ASSERT_EQ(h, 24);
    ASSERT_EQ(px.size(), 40u * 24u * 4u);
    EXPECT_TRUE(near(pixelAt(px, 40, 39, 23), {10, 20, 30, 255}));
}

TEST(SdlRendererCreate, RejectsAnEmptySurface)
{
    // Creation reports failure with an empty pointer, which is why the other tests check theirs
    // before drawing.
    EXPECT_FALSE(SdlRenderer::createOffscreen(0, 10));
    EXPECT_FALSE(SdlRenderer::createForWindow(nullptr));
}

} // namespace
} // namespace pilo

namespace pilo {
namespace {

// Blending off for an opaque run gives the pixels blending would; the texture (and the
// solid-colour texture) blend again for the next, translucent run.
TEST_P(SdlRendererTest, OpaqueRunsDrawAsBlendedOnesAndLeaveBlendingOnAfterwards)
{
    auto tex = solidTexture(2, 2, {200, 100, 50, 255}, true);
    ASSERT_TRUE(tex->isOpaque());
    const Quad opaque = rectQuad(0, 0, 32, 32, {255, 255, 255, 255});
    const Quad colour = rectQuad(32, 0, 64, 32, {0, 0, 255, 255});
    const Quad faded = rectQuad(0, 32, 32, 64, {255, 255, 255, 128});
    const Quad fadedColour = rectQuad(32, 32, 64, 64, {0, 0, 255, 128});
    // The four quads do not overlap, so each one meets the plain white clear. The opaque runs come
    // first and the faded ones reuse the same texture and the same null texture; blending left off
    // would let the faded quads overwrite the white instead of mixing with it.
    auto px = frame(kWhite, [&] {
        renderer->drawOpaqueQuads(tex.get(), &opaque, 1);
        renderer->drawOpaqueQuads(nullptr, &colour, 1);
        renderer->drawQuads(tex.get(), &faded, 1);
        renderer->drawQuads(nullptr, &fadedColour, 1);
    });
    EXPECT_TRUE(near(at(px, 16, 16), {200, 100, 50, 255})) << at(px, 16, 16);
    EXPECT_TRUE(near(at(px, 48, 16), {0, 0, 255, 255})) << at(px, 48, 16);
    // Half of each texel channel plus 127 of white: 100 + 127, 50 + 127 and 25 + 127.
    EXPECT_TRUE(near(at(px, 16, 48), {227, 177, 152, 255})) << at(px, 16, 48);
    EXPECT_TRUE(near(at(px, 48, 48), {127, 127, 255, 255})) << at(px, 48, 48);
}

// The menu's turning sun at 1080 x 1920: a 600 x 600 picture drawn over 1070 pixels,
// its corners swinging past the frame's edges.
TEST(SdlRendererOffscreen, TurnedQuadReachingPastTheFrameEdgesIsDrawnSafely)
{
    constexpr int kW = 1080, kH = 1920;
    auto renderer = SdlRenderer::createOffscreen(kW, kH);
    ASSERT_TRUE(renderer);
    auto sun = solidTexture(600, 600, {255, 200, 0, 255}, true);
    const float cx = 540, cy = 531, half = 535;
    // Quarter-degree steps turn the square from 0 to 89.75 degrees, a full cycle of its outline.
    // Only the last frame is read back; the earlier ones have to get through drawing with corners
    // outside the target.
    for (int step = 0; step < 360; ++step) {
        const float a = float(step) * 0.25f * 3.14159265f / 180.0f;
        // The half side is already multiplied in, so the corner offsets below can be plain signs.
        // At 45 degrees a corner is about 757 pixels from the centre, reaching x = -217 on the
        // left and 1297 on the right.
        const float c = std::cos(a) * half, s = std::sin(a) * half;
        // Supplies texture coordinates and colour; all four positions are overwritten in the loop
        // below.
        Quad q = rectQuad(0, 0, 1, 1);
        const float dx[4] = {-1, 1, 1, -1}, dy[4] = {1, 1, -1, -1};
        for (int i = 0; i < 4; ++i) {
            q.v[i].x = cx + dx[i] * c - dy[i] * s;
            q.v[i].y = cy + dx[i] * s + dy[i] * c;
        }
        renderer->beginFrame(kW, kH, {0, 0, 0, 255});
        renderer->drawQuads(sun.get(), &q, 1);
        renderer->endFrame();
    }
    int w = 0, h = 0;
    const auto px = renderer->readFramePixels(w, h);
    ASSERT_EQ(w, kW);
    EXPECT_TRUE(near(pixelAt(px, kW, 540, 531), {255, 200, 0, 255}));
    // The lowest any corner gets is about 531 + 757 = 1288, so row 1900 must keep the clear
    // colour. Badly clipped triangles could smear into it.
    EXPECT_TRUE(near(pixelAt(px, kW, 540, 1900), {0, 0, 0, 255}));
}

} // namespace
} // namespace pilo
