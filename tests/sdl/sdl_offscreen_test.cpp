/*
 * Checks that the renderer's pixels come out right when drawing is diverted into a temporary
 * target, read back, saved as a PNG or stretched over a window. Targets work as a stack:
 * beginOffscreen sends later quads to a new one, and endOffscreen hands back its RGBA bytes and
 * returns drawing to whatever was current before. Frame pixels can be read or saved only after
 * endFrame, and a window's renderer must first be told to keep them. The parameterised tests run
 * on both surfaces; the rest create their own renderer.
 */
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/log.h"
#include "engine/resources/image.h"
#include "sdl/render_fixture.h"

#include <SDL.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace pilo {
namespace {

using test::near;
using test::pixelAt;
using test::rectQuad;

constexpr Color4 kRed{255, 0, 0, 255};
constexpr Color4 kGreen{0, 255, 0, 255};
constexpr Color4 kBlue{0, 0, 255, 255};

using SdlOffscreenTarget = test::RenderFixture;
INSTANTIATE_TEST_SUITE_P(Surfaces, SdlOffscreenTarget,
                         ::testing::Values(test::DrawSurface::Offscreen, test::DrawSurface::Window),
                         test::surfaceName);

TEST_P(SdlOffscreenTarget, ReadsBackTopRowFirstOverATransparentClear)
{
    // No beginFrame comes first: a target can be filled and read outside a frame.
    renderer->beginOffscreen(8, 6);
    const Quad top = rectQuad(0, 0, 8, 2, kRed);
    // Right and bottom edges are exclusive, so this fills columns 0 to 3 of rows 4 and 5. Pixel
    // (1, 5) is therefore blue, while (6, 5) to its right and (3, 3) between the two quads keep
    // the clear value.
    const Quad bottom = rectQuad(0, 4, 4, 6, kBlue);
    renderer->drawQuads(nullptr, &top, 1);
    renderer->drawQuads(nullptr, &bottom, 1);
    auto px = renderer->endOffscreen();

    ASSERT_EQ(px.size(), 8u * 6u * 4u);
    EXPECT_TRUE(near(pixelAt(px, 8, 3, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(px, 8, 1, 5), {0, 0, 255, 255}));
    // Alpha must be 0 too, so an opaque black clear would fail here.
    EXPECT_TRUE(near(pixelAt(px, 8, 6, 5), {0, 0, 0, 0}));
    EXPECT_TRUE(near(pixelAt(px, 8, 3, 3), {0, 0, 0, 0}));
}

TEST_P(SdlOffscreenTarget, FrameGoesOnWhereItLeftOffAfterward)
{
    const Quad all = rectQuad(0, 0, 64, 64, kGreen);
    // Drawn after the target is closed, and placed far outside its 4 x 4 pixels. If the target's
    // size or clipping stayed in force, (56, 56) would remain green.
    const Quad corner = rectQuad(48, 48, 64, 64, kBlue);
    std::vector<uint8_t> target;
    auto px = frame({0, 0, 0, 255}, [&] {
        renderer->drawQuads(nullptr, &all, 1);
        renderer->beginOffscreen(4, 4);
        renderer->drawQuads(nullptr, &all, 1); // lands in the target only
        target = renderer->endOffscreen();
        renderer->drawQuads(nullptr, &corner, 1);
    });

    ASSERT_EQ(target.size(), 4u * 4u * 4u);
    EXPECT_TRUE(near(pixelAt(target, 4, 3, 3), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(px, 8, 8), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(px, 56, 56), {0, 0, 255, 255}));
}

TEST_P(SdlOffscreenTarget, NestedTargetsRestoreTheirParent)
{
    // Larger than both targets on purpose: each quad is cut to the target that is current, so one
    // rectangle fills either size.
    const Quad all = rectQuad(0, 0, 16, 16, kRed);
    const Quad blueAll = rectQuad(0, 0, 16, 16, kBlue);
    renderer->beginOffscreen(4, 4);
    renderer->beginOffscreen(2, 2);
    renderer->drawQuads(nullptr, &all, 1);
    auto inner = renderer->endOffscreen();
    // Drawn between the two endOffscreen calls, so it must land in the 4 x 4 parent. Blue there
    // and red in the inner result show that neither target leaked into the other.
    renderer->drawQuads(nullptr, &blueAll, 1);
    auto outer = renderer->endOffscreen();

    ASSERT_EQ(inner.size(), 2u * 2u * 4u);
    ASSERT_EQ(outer.size(), 4u * 4u * 4u);
    EXPECT_TRUE(near(pixelAt(inner, 2, 1, 1), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(outer, 4, 3, 3), {0, 0, 255, 255}));
}

TEST(SdlOffscreenRequests, BadRequestsGiveNoPixelsAndKeepTheFrame)
{
    std::vector<std::string> errors;
    setLogSink([&](LogLevel level, const std::string&, const std::string& text) {
        // Other levels are ignored, so the count of two at the end is not upset by information or
        // warnings.
        if (level == LogLevel::Error) {
            errors.push_back(text);
        }
    });
    auto renderer = SdlRenderer::createOffscreen(8, 8);
    ASSERT_TRUE(renderer);
    // Nothing was begun, so there is no target to close and the result is empty.
    EXPECT_TRUE(renderer->endOffscreen().empty());

    renderer->beginFrame(8, 8, {0, 0, 0, 255});
    // A width of zero gives no target. The matching endOffscreen still has to be harmless, and the
    // quad drawn next must reach the frame that was already open.
    renderer->beginOffscreen(0, 4);
    EXPECT_TRUE(renderer->endOffscreen().empty());
    const Quad all = rectQuad(0, 0, 8, 8, kGreen);
    renderer->drawQuads(nullptr, &all, 1);
    renderer->endFrame();
    setLogSink({});

    int w = 0, h = 0;
    auto px = renderer->readFramePixels(w, h);
    ASSERT_EQ(w, 8);
    EXPECT_TRUE(near(pixelAt(px, 8, 4, 4), {0, 255, 0, 255}));
    EXPECT_EQ(errors.size(), 2u);
}

TEST(SdlScreenshot, WritesTheLastFrameAsPng)
{
    auto renderer = SdlRenderer::createOffscreen(12, 7);
    ASSERT_TRUE(renderer);
    const auto path = std::filesystem::path(::testing::TempDir()) / "pilo_sdl_shot.png";
    // A picture left by an earlier run could otherwise be decoded in place of the new one.
    std::filesystem::remove(path);
    EXPECT_FALSE(renderer->saveScreenshot(path.string())); // no frame yet

    renderer->beginFrame(12, 7, {255, 255, 255, 255});
    const Quad topLeft = rectQuad(0, 0, 3, 2, kRed);
    renderer->drawQuads(nullptr, &topLeft, 1);
    renderer->endFrame();
    ASSERT_TRUE(renderer->saveScreenshot(path.string()));

    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // Decoding the file again checks its contents as well as its existence. The unequal sides, 12
    // and 7, reveal swapped dimensions, and the red corner reveals a flipped picture.
    auto image = decodeImage(bytes, path.string());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 12);
    ASSERT_EQ(image->height, 7);
    EXPECT_TRUE(near(pixelAt(image->rgba, 12, 0, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(image->rgba, 12, 11, 6), {255, 255, 255, 255}));
    std::filesystem::remove(path);

    EXPECT_FALSE(renderer->saveScreenshot("/nonexistent-dir/shot.png"));
}

// A real window on SDL's off-screen video driver: no display needed.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            GTEST_SKIP() << "no video driver: " << SDL_GetError();
        }
        window = SDL_CreateWindow("pilo test", 0, 0, 40, 30, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp skipped or failed, and then the window may still be null.
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window = nullptr;
};

TEST_F(SdlWindowTest, SmallerFrameIsStretchedOverTheWindow)
{
    auto renderer = SdlRenderer::createForWindow(window);
    ASSERT_TRUE(renderer);
    // Without this the read below would come back empty, as the next test shows.
    renderer->setKeepFramePixels(true);
    renderer->beginFrame(20, 15, {0, 0, 0, 255});
    // The 20 x 15 frame doubles to fill 40 x 30, so the red edge at x = 10 lands at window column
    // 20. Columns 18 and 22 lie just either side of it, clear of any smoothing at the seam.
    const Quad left = rectQuad(0, 0, 10, 15, kRed);
    renderer->drawQuads(nullptr, &left, 1);
    renderer->endFrame();

    int w = 0, h = 0;
    auto px = renderer->readFramePixels(w, h);
    ASSERT_EQ(w, 40);
    ASSERT_EQ(h, 30);
    EXPECT_TRUE(near(pixelAt(px, 40, 18, 28), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(px, 40, 22, 2), {0, 0, 0, 255}));
}

TEST_F(SdlWindowTest, WindowFramesAreNotReadBackUnlessAsked)
{
    auto renderer = SdlRenderer::createForWindow(window);
    ASSERT_TRUE(renderer);
    renderer->beginFrame(40, 30, {0, 0, 0, 255});
    renderer->endFrame();
    // Starting at -1 shows that the call itself sets both sizes to 0 when it has no pixels to
    // give.
    int w = -1, h = -1;
    EXPECT_TRUE(renderer->readFramePixels(w, h).empty());
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

} // namespace
} // namespace pilo
