/*
 * Gives renderer tests a 64 x 64 target, so that one test body can run on a software surface and
 * on a hidden window. SetUp builds the renderer for the current parameter, frame() draws one frame
 * through a callback and returns its RGBA bytes, and at() picks a pixel from them.
 */
#pragma once

#include "engine/backend/sdl/sdl_renderer.h"
#include "sdl/pixels.h"

#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace pilo::test {

// Where a test draws: the software surface, or a hidden window on SDL's off-screen
// video driver, which gets a GL renderer when Mesa's EGL is there (software otherwise).
enum class DrawSurface { Offscreen, Window };

inline void PrintTo(DrawSurface s, std::ostream* os)
{
    *os << (s == DrawSurface::Offscreen ? "off-screen surface" : "window");
}

// Googletest accepts only letters, digits and underscores in these names, so the text PrintTo
// writes would not do here.
inline std::string surfaceName(const ::testing::TestParamInfo<DrawSurface>& info)
{
    return info.param == DrawSurface::Offscreen ? "Offscreen" : "Window";
}

class RenderFixture : public ::testing::TestWithParam<DrawSurface> {
protected:
    static constexpr int kSize = 64;

    void SetUp() override
    {
        if (GetParam() == DrawSurface::Offscreen) {
            renderer = SdlRenderer::createOffscreen(kSize, kSize);
            ASSERT_TRUE(renderer);
            return;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            GTEST_SKIP() << "no video driver: " << SDL_GetError();
        }
        // Set before the window is made, so TearDown shuts the subsystem down even when a later
        // assertion leaves SetUp early.
        videoUp = true;
        window = SDL_CreateWindow("pilo test", 0, 0, kSize, kSize, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SdlRenderer::createForWindow(window);
        ASSERT_TRUE(renderer);
        renderer->setKeepFramePixels(true);
    }

    void TearDown() override
    {
        // The renderer draws into the window, so it goes first, then the window, then the video
        // subsystem.
        renderer.reset();
        if (window) {
            SDL_DestroyWindow(window);
        }
        if (videoUp) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    // One whole frame; returns its pixels.
    std::vector<uint8_t> frame(Color4 clear, const std::function<void()>& draw)
    {
        renderer->beginFrame(kSize, kSize, clear);
        draw();
        renderer->endFrame();
        int w = 0, h = 0;
        auto pixels = renderer->readFramePixels(w, h);
        EXPECT_EQ(w, kSize);
        EXPECT_EQ(h, kSize);
        // A size mismatch above does not end the test; this keeps at() inside the buffer for x and
        // y from 0 to 63.
        pixels.resize(size_t(kSize) * kSize * 4);
        return pixels;
    }

    static Rgba at(const std::vector<uint8_t>& pixels, int x, int y)
    {
        return pixelAt(pixels, kSize, x, y);
    }

    std::unique_ptr<SdlRenderer> renderer;
    SDL_Window* window = nullptr;
    bool videoUp = false;
};

} // namespace pilo::test
