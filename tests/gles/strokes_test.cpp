// Thin strokes drawn smaller than their texels, as small lettering is: a software window
// must show every stroke that GL ES shows, at the screen's own scale and after the
// window was resized to another one.
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/render_queue.h"
#include "engine/texture.h"
#include "gles/gles_fixture.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace pilo::test {
namespace {

constexpr int kW = 240, kH = 60;
constexpr int kPeriod = 3; // texels from one stroke to the next: one dark, two light
constexpr int kTexW = 300, kTexH = 40;

// Dark vertical strokes one texel wide on white, as lettering is at its smallest.
Ref<Texture> strokes()
{
    std::vector<uint8_t> px(size_t(kTexW) * kTexH * 4, 255);
    for (int y = 0; y < kTexH; ++y) {
        for (int x = 0; x < kTexW; x += kPeriod) {
            uint8_t* p = &px[(size_t(y) * kTexW + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 40;
        }
    }
    return Texture::create(kTexW, kTexH, std::move(px), false);
}

// The texture drawn at `scale` a little off the pixel grid, into a frame cleared white.
std::vector<uint8_t> drawStrokes(Renderer& r, const Texture* t, float scale)
{
    RenderQueue queue;
    r.beginFrame(kW, kH, {255, 255, 255, 255});
    queue.begin(&r, {float(kW), float(kH)}, kW, kH);
    queue.damageAll();
    const float x0 = 3.3f, y0 = 5.6f, x1 = x0 + kTexW * scale, y1 = y0 + kTexH * scale;
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    queue.addQuad(t, corners, uv, {255, 255, 255, 255});
    queue.flush();
    r.endFrame();
    int w = 0, h = 0;
    return r.readFramePixels(w, h);
}

// The strokes a row shows: places darker by at least `depth` than the lightest pixel
// two either side.
int strokesShown(const std::vector<uint8_t>& frame, int row, int depth)
{
    std::vector<int> l(kW);
    for (int x = 0; x < kW; ++x) {
        l[size_t(x)] = frame[(size_t(row) * kW + size_t(x)) * 4 + 1];
    }
    int shown = 0;
    for (int x = 2; x + 2 < kW; ++x) {
        const int v = l[size_t(x)];
        const bool lowest = v <= l[size_t(x - 1)] && v < l[size_t(x + 1)];
        const int light =
            std::max({l[size_t(x - 2)], l[size_t(x - 1)], l[size_t(x + 1)], l[size_t(x + 2)]});
        shown += lowest && light - v >= depth ? 1 : 0;
    }
    return shown;
}

class Strokes : public GlesFixture {
protected:
    void SetUp() override
    {
        GlesFixture::SetUp();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("pilo test", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        software = SdlRenderer::createForWindow(window_, true);
        ASSERT_TRUE(software);
        software->setKeepFramePixels(true);
        gles = ownTarget();
        ASSERT_TRUE(gles);
    }
    void TearDown() override
    {
        software.reset();
        gles.reset();
        if (window_) {
            SDL_DestroyWindow(window_);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GlesFixture::TearDown();
    }

    // Strokes in the middle row of each, GL ES first.
    std::pair<int, int> shownAt(const Texture* t, float scale)
    {
        const int row = kH - int(5.6f + kTexH * scale / 2); // the queue counts y upward
        return {strokesShown(drawStrokes(*gles, t, scale), row, 30),
                strokesShown(drawStrokes(*software, t, scale), row, 15)};
    }

    std::unique_ptr<SdlRenderer> software;
    std::unique_ptr<GlesRenderer> gles;

private:
    SDL_Window* window_ = nullptr;
};

TEST_F(Strokes, ASoftwareWindowShowsEveryStrokeGlesShows)
{
    auto t = strokes();
    // The screen's scale, as at 480x800 (the large pictures at 3/4), and pictures drawn
    // smaller than it (a label scaled down).
    software->setPictureScale(0.75f);
    for (float scale : {0.75f, 0.7f, 0.6f}) {
        const auto [gl, sw] = shownAt(t.get(), scale);
        EXPECT_GT(gl, int(kW / (kPeriod * scale)) / 2) << "GL ES lost strokes at " << scale;
        EXPECT_GE(sw, gl) << "at " << scale;
    }
}

TEST_F(Strokes, AResizedWindowKeepsTheStrokesOfWhatItDrewBefore)
{
    auto t = strokes();
    // A 1080x1920 window draws the large pictures at full size; made 700x700, at 0.73.
    software->setPictureScale(1.69f);
    drawStrokes(*software, t.get(), 1);
    software->setPictureScale(0.73f);
    const auto [gl, sw] = shownAt(t.get(), 0.73f);
    EXPECT_GT(gl, int(kW / (kPeriod * 0.73f)) / 2);
    EXPECT_GE(sw, gl);
}

} // namespace
} // namespace pilo::test
