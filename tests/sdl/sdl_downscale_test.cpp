#include "engine/backend/sdl/sdl_downscale.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace pilo {
namespace {

std::vector<uint8_t> image(int w, int h, auto colourAt)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::array<uint8_t, 4> c = colourAt(x, y);
            std::copy(c.begin(), c.end(), px.begin() + (size_t(y) * size_t(w) + size_t(x)) * 4);
        }
    }
    return px;
}

TEST(Downscale, ThinStrokesBecomeLighterNotLost)
{
    // One dark column in four: a stroke nearest sampling at 3/4 would drop now and then.
    const auto src = image(8, 2, [](int x, int) {
        return x % 4 == 1 ? std::array<uint8_t, 4>{0, 0, 0, 255}
                          : std::array<uint8_t, 4>{255, 255, 255, 255};
    });
    const auto out = downscaleRgba(src.data(), 8, 2, 6, 2, false);
    ASSERT_EQ(out.size(), size_t(6 * 2 * 4));
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(out[size_t(x) * 4 + 3], 255);
    }
    // Each stroke (source columns 1 and 5) leaves an output column at least half dark.
    const auto red = [&](int x) { return int(out[size_t(x) * 4]); };
    EXPECT_LE(std::min(red(0), red(1)), 128);
    EXPECT_LE(std::min(red(3), red(4)), 128);
    EXPECT_GT(red(2), 200); // and white between them stays white
}

TEST(Downscale, ClearTexelsDoNotDarkenTheirNeighbours)
{
    // Red beside fully clear black: the average is half-clear red, not dark red.
    for (bool premultiplied : {false, true}) {
        const auto src = image(2, 1, [](int x, int) {
            return x == 0 ? std::array<uint8_t, 4>{255, 0, 0, 255}
                          : std::array<uint8_t, 4>{0, 0, 0, 0};
        });
        const auto out = downscaleRgba(src.data(), 2, 1, 1, 1, premultiplied);
        EXPECT_EQ(out[0], 255) << premultiplied;
        EXPECT_NEAR(out[3], 128, 1) << premultiplied;
    }
}

TEST(Downscale, SizesAreKeptInsideTheSourceAndSolidStaysSolid)
{
    const auto src = image(640, 3, [](int, int) {
        return std::array<uint8_t, 4>{10, 200, 30, 255};
    });
    const auto out = downscaleRgba(src.data(), 640, 3, 480, 2, false);
    ASSERT_EQ(out.size(), size_t(480 * 2 * 4));
    for (size_t i = 0; i < out.size(); i += 4) {
        ASSERT_EQ(out[i], 10);
        ASSERT_EQ(out[i + 1], 200);
        ASSERT_EQ(out[i + 2], 30);
        ASSERT_EQ(out[i + 3], 255);
    }
    // Never larger than the source, never empty.
    EXPECT_EQ(downscaleRgba(src.data(), 640, 3, 900, 0, false).size(), size_t(640 * 1 * 4));
}

} // namespace
} // namespace pilo
