// SDL's software renderer on a window's own pixels redraws only what changed: every
// frame must still equal the same frame drawn whole, and a frame in which nothing that
// shows changed presents nothing.
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/render_queue.h"
#include "sdl/pixels.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace pilo::test {
namespace {

constexpr int kW = 96, kH = 80;

// A texture whose every texel differs from its neighbours, so a misplaced or missing
// row or column shows.
Ref<Texture> patternTexture(int w, int h, uint8_t alpha)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(40 + 13 * x);
            p[1] = uint8_t(30 + 29 * y);
            p[2] = uint8_t((x + y) % 2 ? 220 : 60);
            p[3] = alpha;
        }
    }
    return Texture::create(w, h, std::move(px), false);
}

// Where the things of one frame stand, in target pixels (y down).
struct Scene {
    float spriteX = 10, spriteY = 12;
    float turned = 0; // degrees of the second sprite
};

class SoftwareWindow {
public:
    SoftwareWindow()
    {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return;
        }
        videoUp_ = true;
        window_ = SDL_CreateWindow("pilo test", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
        if (window_) {
            renderer = SdlRenderer::createForWindow(window_, true);
        }
        if (renderer) {
            renderer->setKeepFramePixels(true);
        }
    }
    ~SoftwareWindow()
    {
        renderer.reset();
        if (window_) {
            SDL_DestroyWindow(window_);
        }
        if (videoUp_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    SoftwareWindow(const SoftwareWindow&) = delete;
    SoftwareWindow& operator=(const SoftwareWindow&) = delete;

    // One frame through the engine's queue; `whole` redraws every pixel.
    std::vector<uint8_t> draw(const Scene& s, bool whole)
    {
        renderer->beginFrame(kW, kH, {0, 0, 0, 255});
        queue_.begin(renderer.get(), {float(kW), float(kH)}, kW, kH);
        if (whole) {
            queue_.damageAll();
        }
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        // The queue takes y up; the scene is written y down.
        const auto quad = [&](const Texture* t, float x0, float y0, float x1, float y1,
                              float degrees, Color4 c) {
            const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
            const float a = degrees * 3.14159265f / 180, co = std::cos(a), si = std::sin(a);
            const Vec2 raw[4] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
            Vec2 corners[4];
            for (int i = 0; i < 4; ++i) {
                const float dx = raw[i].x - cx, dy = raw[i].y - cy;
                corners[i] = {cx + dx * co - dy * si, float(kH) - (cy + dx * si + dy * co)};
            }
            queue_.addQuad(t, corners, uv, c);
        };
        quad(background_, -7, -5, kW + 9, kH + 6, 0, {255, 255, 255, 255});
        quad(sprite_, s.spriteX, s.spriteY, s.spriteX + 17, s.spriteY + 13, 0,
             {255, 255, 255, 255});
        quad(sprite_, 50, 30, 80, 60, s.turned, {255, 255, 255, 200});
        quad(nullptr, 70, 4, 90, 14, 0, {40, 200, 90, 160}); // a solid colour box
        queue_.flush();
        renderer->endFrame();
        int w = 0, h = 0;
        return renderer->readFramePixels(w, h);
    }

    std::unique_ptr<SdlRenderer> renderer;

private:
    bool videoUp_ = false;
    SDL_Window* window_ = nullptr;
    RenderQueue queue_;
    Ref<Texture> background_ = patternTexture(24, 20, 255);
    Ref<Texture> sprite_ = patternTexture(9, 7, 180);
};

size_t differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        n += (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ? 1 : 0;
    }
    return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) / 4;
}

TEST(SdlSoftwareWindow, FramesRedrawnByDamageEqualWholeFrames)
{
    SoftwareWindow kept, whole;
    if (!kept.renderer || !whole.renderer) {
        GTEST_SKIP() << "no software window here: " << SDL_GetError();
    }
    EXPECT_TRUE(kept.renderer->wantsDamage());
    const std::vector<Scene> steps = {
        {10, 12, 0}, {14, 12, 0}, {14, 40.6f, 0}, {60, 3, 0}, {60, 3, 17}, {3, 60, 33}, {3, 60, 33},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const auto a = kept.draw(steps[i], false);
        const auto b = whole.draw(steps[i], true);
        ASSERT_EQ(a.size(), size_t(kW) * kH * 4);
        EXPECT_EQ(differingPixels(a, b), 0u) << "frame " << i;
    }
    // The moves were drawn over the kept frame; the first frame and the last, which
    // changed nothing, were not.
    EXPECT_EQ(kept.renderer->partialFrames(), steps.size() - 1);
    EXPECT_EQ(kept.renderer->presentedFrames(), steps.size() - 1);
    EXPECT_EQ(whole.renderer->partialFrames(), 0u);
}

TEST(SdlSoftwareWindow, MotionSmallerThanAPixelPresentsNothing)
{
    SoftwareWindow w;
    if (!w.renderer) {
        GTEST_SKIP() << "no software window here: " << SDL_GetError();
    }
    const auto first = w.draw({10.1f, 12.2f, 0}, false);
    const uint64_t presented = w.renderer->presentedFrames();
    const auto same = w.draw({10.6f, 12.9f, 0}, false); // inside the same pixel
    EXPECT_EQ(w.renderer->presentedFrames(), presented);
    EXPECT_EQ(differingPixels(first, same), 0u);
    w.draw({11.2f, 12.9f, 0}, false); // into the next one
    EXPECT_EQ(w.renderer->presentedFrames(), presented + 1);
}

TEST(SdlSoftwareWindow, AQuadReachingPastEveryEdgeCoversEveryPixel)
{
    SoftwareWindow w;
    if (!w.renderer) {
        GTEST_SKIP() << "no software window here: " << SDL_GetError();
    }
    // Cut into pieces and each piece to the window, the background's last column and
    // row must still be drawn: no pixel keeps the black clear colour.
    const auto px = w.draw({10, 12, 0}, true);
    ASSERT_EQ(px.size(), size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const Rgba p = pixelAt(px, kW, x, y);
            ASSERT_FALSE(p.r == 0 && p.g == 0 && p.b == 0) << "black at " << x << ", " << y;
        }
    }
}

TEST(SdlSoftwareWindow, APictureCutIntoPiecesShowsNoStepWhereTheyMeet)
{
    // A picture taller than a piece, of columns that never change down the picture,
    // drawn at 3/4 of its texels: every row must be the same.
    constexpr int w = 100, h = 620;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("pilo test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        auto renderer = SdlRenderer::createForWindow(window, true);
        ASSERT_TRUE(renderer);
        renderer->setKeepFramePixels(true);
        std::vector<uint8_t> px(120 * 8 * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            const size_t x = (i / 4) % 120;
            px[i] = uint8_t(x * 2);
            px[i + 1] = uint8_t(x % 3 == 0 ? 250 : 20);
            px[i + 2] = 90;
            px[i + 3] = 255;
        }
        auto stripes = Texture::create(120, 8, std::move(px), false);
        RenderQueue queue;
        renderer->beginFrame(w, h, {0, 0, 0, 255});
        queue.begin(renderer.get(), {float(w), float(h)}, w, h);
        // Part of the texture, as a sheet's frame is.
        const float u0 = 8.0f / 120, u1 = 96.0f / 120;
        const Vec2 uv[4] = {{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}};
        const Vec2 corners[4] = {{5.2f, 10.4f}, {71.2f, 10.4f}, {71.2f, 610.4f}, {5.2f, 610.4f}};
        queue.addQuad(stripes, corners, uv, {255, 255, 255, 255});
        queue.flush();
        renderer->endFrame();
        int fw = 0, fh = 0;
        const auto frame = renderer->readFramePixels(fw, fh);
        ASSERT_EQ(fw, w);
        const auto row = [&](int y) {
            return std::vector<uint8_t>(frame.begin() + ptrdiff_t(y) * w * 4,
                                        frame.begin() + ptrdiff_t(y + 1) * w * 4);
        };
        const auto first = row(20);
        for (int y = 21; y < 600; ++y) {
            ASSERT_TRUE(row(y) == first) << "row " << y << " differs from row 20";
        }
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
} // namespace pilo::test
