// Frames that redraw only their damage, through the real GL ES renderer, against full
// redraws of the same scenes: every frame must match pixel for pixel.
#include "engine/actions/actions.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "gles/gles_fixture.h"

#include <algorithm>
#include <functional>

namespace pilo::test {
namespace {

constexpr int kW = 96, kH = 128;
constexpr int kFrames = 48;

Ref<Texture> painted(int w, int h, uint8_t alpha, uint8_t seed)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        const auto n = uint8_t(i / 4);
        px[i] = uint8_t(n * 7 + seed);
        px[i + 1] = uint8_t(n * 13 + seed * 3);
        px[i + 2] = uint8_t(200 - n);
        px[i + 3] = (n % 5 == 0) ? uint8_t(alpha / 2) : alpha;
    }
    return Texture::create(w, h, std::move(px), false);
}

// A menu in small: an opaque back, a picture turning in place, one floating across,
// one fading, translucent ones overlapping, and pictures that come, go, hide and
// change colour on given frames.
struct AnimatedScene {
    Ref<Scene> scene = Scene::create();
    Ref<Sprite> comesAndGoes, blinks, tinted;

    AnimatedScene()
    {
        auto back = Sprite::createWithTexture(painted(8, 8, 255, 1));
        back->setAnchorPoint({0, 0});
        back->setScaleX(kW / 8.0f);
        back->setScaleY(kH / 8.0f);
        scene->addChild(back, -1);

        auto sun = Sprite::createWithTexture(painted(20, 20, 220, 2));
        sun->setPosition(70, 100);
        sun->runAction(RepeatForever::create(RotateBy::create(2, 360)));
        scene->addChild(sun);

        auto floater = Sprite::createWithTexture(painted(9, 7, 200, 3));
        floater->setPosition(5, 20);
        floater->runAction(MoveBy::create(0.7f, {80, 33.3f}));
        scene->addChild(floater, 2);

        auto fader = Sprite::createWithTexture(painted(12, 12, 255, 4));
        fader->setPosition(30, 60);
        fader->runAction(FadeOut::create(0.6f));
        scene->addChild(fader);

        for (int i = 0; i < 3; ++i) {
            auto balloon = Sprite::createWithTexture(painted(14, 18, 150, uint8_t(5 + i)));
            balloon->setPosition(float(20 + 10 * i), float(30 + 3 * i));
            balloon->runAction(MoveBy::create(0.8f, {0, 50.5f + float(i)}));
            scene->addChild(balloon, 1);
        }
        comesAndGoes = Sprite::createWithTexture(painted(10, 10, 180, 9));
        comesAndGoes->setPosition(60, 30);
        blinks = Sprite::createWithTexture(painted(6, 6, 255, 10));
        blinks->setPosition(80, 15);
        scene->addChild(blinks, 3);
        tinted = Sprite::createWithTexture(painted(8, 16, 255, 11));
        tinted->setPosition(15, 110);
        scene->addChild(tinted);
    }
    // Changes made between frames, by frame number.
    void before(int frame)
    {
        if (frame == 10) {
            scene->addChild(comesAndGoes, 1);
        } else if (frame == 25) {
            comesAndGoes->removeFromParent();
        }
        blinks->setVisible(frame % 7 < 4);
        if (frame % 5 == 0) {
            tinted->setColor({uint8_t(frame * 5), 200, uint8_t(255 - frame * 5)});
        }
    }
};

// GL reads the bottom row first; frames come top row first.
void flipRows(std::vector<uint8_t>& px)
{
    const size_t row = size_t(kW) * 4;
    for (size_t y = 0; y < size_t(kH) / 2; ++y) {
        std::swap_ranges(px.begin() + std::ptrdiff_t(y * row),
                         px.begin() + std::ptrdiff_t((y + 1) * row),
                         px.begin() + std::ptrdiff_t((size_t(kH) - 1 - y) * row));
    }
}

class DamageFrames : public GlesFixture {
protected:
    void TearDown() override
    {
        Director::instance().reset();
        Director::instance().setRenderer(nullptr);
        GlesFixture::TearDown();
    }

    // Each frame's pixels; `whole` redraws all of every frame. Without `windowed` read
    // from the renderer's own frame; with it from a framebuffer bound once as the window,
    // each frame drawn a second time with nothing changed.
    std::vector<std::vector<uint8_t>> run(bool whole, bool windowed)
    {
        auto& d = Director::instance();
        d.reset();
        GLuint window = 0, windowTexture = 0;
        if (windowed) {
            // Stands for the window: the renderer copies its kept frame onto it.
            glGenTextures(1, &windowTexture);
            glBindTexture(GL_TEXTURE_2D, windowTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glGenFramebuffers(1, &window);
            glBindFramebuffer(GL_FRAMEBUFFER, window);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   windowTexture, 0);
        }
        GlesRenderer::Options options;
        options.ownFrameTarget = !windowed;
        options.keepsFrame = windowed;
        auto renderer = GlesRenderer::create(std::move(options));
        EXPECT_TRUE(renderer);
        if (!renderer) {
            return {};
        }
        d.setRenderer(std::move(renderer));
        d.setWindowSize({kW, kH}, {kW, kH});
        d.setDrawsEveryFrame(false);
        AnimatedScene s;
        d.runWithScene(s.scene);
        std::vector<std::vector<uint8_t>> frames;
        partialFrames = 0;
        for (int f = 0; f < kFrames; ++f) {
            s.before(f);
            d.mainLoop(1.0f / 30);
            if (whole) {
                d.setWindowSize({kW, kH}, {kW, kH});
            }
            d.drawScene();
            if (windowed) {
                // Nothing changed since: presents nothing, and the next frame must still
                // find the window's framebuffer bound, as a window's context keeps it.
                d.drawScene();
            }
            std::vector<uint8_t> px(size_t(kW) * kH * 4);
            if (windowed) {
                // Read as the window system would, leaving the binding as it was.
                GLint bound = 0;
                glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
                glBindFramebuffer(GL_FRAMEBUFFER, window);
                glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
                glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
                flipRows(px);
            } else {
                int w = 0, h = 0;
                px = d.renderer()->readFramePixels(w, h);
                EXPECT_EQ(w, kW);
                EXPECT_EQ(h, kH);
            }
            frames.push_back(std::move(px));
        }
        partialFrames = static_cast<GlesRenderer*>(d.renderer())->partialFrames();
        d.reset();
        d.setRenderer(nullptr);
        if (windowed) {
            glDeleteFramebuffers(1, &window);
            glDeleteTextures(1, &windowTexture);
        }
        return frames;
    }

    static void expectSame(const std::vector<std::vector<uint8_t>>& damaged,
                           const std::vector<std::vector<uint8_t>>& full)
    {
        ASSERT_EQ(damaged.size(), full.size());
        for (size_t f = 0; f < full.size(); ++f) {
            ASSERT_EQ(damaged[f].size(), full[f].size());
            size_t differ = 0, first = 0;
            for (size_t i = 0; i < full[f].size(); ++i) {
                if (damaged[f][i] != full[f][i] && differ++ == 0) {
                    first = i / 4;
                }
            }
            EXPECT_EQ(differ, 0u) << "frame " << f << ": first differing pixel at (" << first % kW
                                  << ", " << first / kW << ")";
        }
    }

    // Frames the renderer drew over its kept frame, in the last run.
    unsigned long partialFrames = 0;
};

TEST_F(DamageFrames, RedrawingOnlyTheDamageGivesTheFullFramesPixels)
{
    const auto full = run(true, false);
    EXPECT_EQ(partialFrames, 0u);
    const auto damaged = run(false, false);
    // Most frames changed only in part: the comparison is of damage-limited frames.
    EXPECT_GT(partialFrames, unsigned(kFrames / 2));
    expectSame(damaged, full);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DamageFrames, AWindowShowsTheKeptFrameWhole)
{
    const auto full = run(true, true);
    const auto damaged = run(false, true);
    EXPECT_GT(partialFrames, unsigned(kFrames / 2));
    expectSame(damaged, full);
    // And both are what a frame target of its own holds.
    expectSame(damaged, run(true, false));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
} // namespace pilo::test
