// The software window's own quad drawing: a clipped draw gives the pixels of a whole one,
// quads that share an edge cover it once, and what it does not draw it leaves alone.
#include "engine/backend/sdl/span_raster.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace pilo::raster {
namespace {

constexpr int kW = 64, kH = 48;

struct Canvas {
    std::vector<uint32_t> px = std::vector<uint32_t>(size_t(kW) * kH, 0xff203040u);
    Target target(PixelRect clip = {0, 0, kW, kH})
    {
        Target t;
        t.pixels = reinterpret_cast<uint8_t*>(px.data());
        t.pitch = kW * 4;
        t.width = kW;
        t.height = kH;
        t.clip = clip;
        return t;
    }
};

// A picture whose every texel differs from its neighbours, partly see-through.
struct Pattern {
    std::vector<uint8_t> rgba;
    Source source;
    Pattern(int w, int h)
    {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                rgba.insert(rgba.end(), {uint8_t(20 + 23 * x), uint8_t(10 + 37 * y),
                                         uint8_t((x + y) % 2 ? 230 : 40), uint8_t(90 + 9 * x)});
            }
        }
        source = {rgba.data(), w, h, w * 4};
    }
};

// A w x h picture turned by `degrees` about (cx, cy), in target pixels (y down).
Quad turned(float cx, float cy, float w, float h, float degrees, Color4 c = {255, 255, 255, 255})
{
    const float a = degrees * 3.14159265f / 180, co = std::cos(a), si = std::sin(a);
    const float corners[4][2] = {
        {-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}, {-w / 2, -h / 2}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Quad q;
    for (int i = 0; i < 4; ++i) {
        q.v[i] = {cx + corners[i][0] * co - corners[i][1] * si,
                  cy + corners[i][0] * si + corners[i][1] * co, uv[i][0], uv[i][1], c};
    }
    return q;
}

TEST(SpanRaster, AClippedDrawGivesThePixelsOfAWholeOne)
{
    Pattern picture(7, 5);
    for (float degrees : {0.0f, 17.0f, 90.0f, 200.5f}) {
        const Quad q = turned(30.3f, 22.7f, 37, 26, degrees, {250, 200, 180, 220});
        Canvas whole, pieces;
        ASSERT_TRUE(drawQuad(whole.target(), &picture.source, q, true));
        for (const PixelRect clip : {PixelRect{0, 0, 23, 19}, PixelRect{23, 0, kW, 19},
                                     PixelRect{0, 19, 41, kH}, PixelRect{41, 19, kW, kH}}) {
            ASSERT_TRUE(drawQuad(pieces.target(clip), &picture.source, q, true));
        }
        EXPECT_EQ(whole.px, pieces.px) << degrees << " degrees";
        EXPECT_NE(whole.px, Canvas().px);
    }
}

TEST(SpanRaster, QuadsThatShareAnEdgeCoverItOnce)
{
    // Two halves of one turned box, half see-through: a pixel drawn twice would be darker.
    Canvas c;
    const Color4 grey{255, 255, 255, 128};
    Quad left = turned(32, 24, 40, 30, 23, grey), right = left;
    const auto mid = [](const Vertex& a, const Vertex& b) {
        return Vertex{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.u + b.u) / 2, (a.v + b.v) / 2, a.color};
    };
    left.v[1] = mid(left.v[0], left.v[1]);
    left.v[2] = mid(left.v[3], left.v[2]);
    right.v[0] = left.v[1];
    right.v[3] = left.v[2];
    ASSERT_TRUE(drawQuad(c.target(), nullptr, left, true));
    ASSERT_TRUE(drawQuad(c.target(), nullptr, right, true));
    const uint32_t background = Canvas().px[0];
    std::vector<uint32_t> colours;
    for (uint32_t p : c.px) {
        if (p != background && std::find(colours.begin(), colours.end(), p) == colours.end()) {
            colours.push_back(p);
        }
    }
    EXPECT_EQ(colours.size(), 1u);
}

TEST(SpanRaster, WhatItCannotDrawItLeavesAlone)
{
    Canvas c;
    Quad fan = turned(32, 24, 30, 20, 0);
    fan.v[2].x += 9; // no longer a parallelogram
    EXPECT_FALSE(drawQuad(c.target(), nullptr, fan, true));
    Quad shaded = turned(32, 24, 30, 20, 0);
    shaded.v[0].color = {255, 0, 0, 255}; // a colour per corner
    EXPECT_FALSE(drawQuad(c.target(), nullptr, shaded, true));
    EXPECT_EQ(c.px, Canvas().px);
}

} // namespace
} // namespace pilo::raster
