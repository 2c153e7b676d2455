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
void flipRows(std::vector<uint8_t>& px, int w = kW, int h = kH)
{
    const size_t row = size_t(w) * 4;
    for (size_t y = 0; y < size_t(h) / 2; ++y) {
        std::swap_ranges(px.begin() + std::ptrdiff_t(y * row),
                         px.begin() + std::ptrdiff_t((y + 1) * row),
                         px.begin() + std::ptrdiff_t((size_t(h) - 1 - y) * row));
    }
}

// Stands for a window's buffers: `count` framebuffers drawn on in turn, each telling its
// age as a driver does (presents since it was presented, 0 while new), or with
// `preserved` one buffer that always says it holds the last present, also when it was
// made anew at another size, as a surface set to keep its buffer does after a resize.
// A new buffer is filled with a colour no frame has, so a pixel not redrawn shows.
class SwapChain {
public:
    SwapChain(size_t count, bool preserved) : count_(preserved ? 1 : count), preserved_(preserved)
    {
    }
    ~SwapChain() { drop(); }

    void make(int w, int h)
    {
        drop();
        width = w;
        height = h;
        for (size_t i = 0; i < count_; ++i) {
            Buffer b;
            glGenTextures(1, &b.texture);
            glBindTexture(GL_TEXTURE_2D, b.texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glGenFramebuffers(1, &b.framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, b.framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.texture,
                                   0);
            glClearColor(1, 0, 1, 0.5f);
            glClear(GL_COLOR_BUFFER_BIT);
            buffers_.push_back(b);
        }
        back_ = front_ = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, buffers_[back_].framebuffer);
    }
    int age() const
    {
        if (preserved_) {
            return 1;
        }
        const Buffer& b = buffers_[back_];
        return b.presentedAt < 0 ? 0 : int(presents_ - b.presentedAt);
    }
    void present()
    {
        buffers_[back_].presentedAt = presents_++;
        front_ = back_;
        back_ = (back_ + 1) % buffers_.size();
        glBindFramebuffer(GL_FRAMEBUFFER, buffers_[back_].framebuffer);
    }
    // What the window shows: the last buffer presented, top row first.
    std::vector<uint8_t> shown() const
    {
        std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        glBindFramebuffer(GL_FRAMEBUFFER, buffers_[front_].framebuffer);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
        flipRows(px, width, height);
        return px;
    }

    int width = 0, height = 0;

private:
    struct Buffer {
        GLuint framebuffer = 0, texture = 0;
        long presentedAt = -1;
    };
    void drop()
    {
        for (Buffer& b : buffers_) {
            glDeleteFramebuffers(1, &b.framebuffer);
            glDeleteTextures(1, &b.texture);
        }
        buffers_.clear();
    }
    size_t count_;
    bool preserved_;
    std::vector<Buffer> buffers_;
    size_t back_ = 0, front_ = 0;
    long presents_ = 0;
};

// The size the window takes on at kResizeFrame.
constexpr int kResizeFrame = 30;
constexpr int kW2 = 80, kH2 = 140;

class DamageFrames : public GlesFixture {
protected:
    // The renderer the frames go through, on the director at the test's size.
    static bool install(GlesRenderer::Options options)
    {
        auto renderer = GlesRenderer::create(std::move(options));
        EXPECT_TRUE(renderer);
        if (!renderer) {
            return false;
        }
        auto& d = Director::instance();
        d.setRenderer(std::move(renderer));
        d.setWindowSize({kW, kH}, {kW, kH});
        d.setDrawsEveryFrame(false);
        return true;
    }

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
        if (!install(std::move(options))) {
            return {};
        }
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

    // Every frame drawn whole into the renderer's own target, the window taking the second
    // size at kResizeFrame.
    std::vector<std::vector<uint8_t>> runWholeWithResize()
    {
        auto& d = Director::instance();
        d.reset();
        d.setRenderer(ownTarget());
        d.setWindowSize({kW, kH}, {kW, kH});
        d.setDrawsEveryFrame(false);
        AnimatedScene s;
        d.runWithScene(s.scene);
        std::vector<std::vector<uint8_t>> frames;
        for (int f = 0; f < kFrames; ++f) {
            s.before(f);
            d.mainLoop(1.0f / 30);
            const bool second = f >= kResizeFrame;
            d.setWindowSize({float(second ? kW2 : kW), float(second ? kH2 : kH)},
                            {float(second ? kW2 : kW), float(second ? kH2 : kH)});
            d.drawScene();
            int w = 0, h = 0;
            frames.push_back(d.renderer()->readFramePixels(w, h));
        }
        d.reset();
        d.setRenderer(nullptr);
        return frames;
    }

    // The same scene drawn by damage on a swap chain that the window resizes at
    // kResizeFrame; with `surfaceAhead` the buffers take the new size a frame before the
    // engine hears of it, as a window system's may. What the window shows after each frame.
    std::vector<std::vector<uint8_t>> runOnSwapChain(SwapChain& chain, bool surfaceAhead)
    {
        auto& d = Director::instance();
        d.reset();
        chain.make(kW, kH);
        GlesRenderer::Options options;
        options.backBufferAge = [&chain] { return chain.age(); };
        options.drawableSize = [&chain](int& w, int& h) {
            w = chain.width;
            h = chain.height;
        };
        options.present = [&chain] { chain.present(); };
        if (!install(std::move(options))) {
            return {};
        }
        AnimatedScene s;
        d.runWithScene(s.scene);
        std::vector<std::vector<uint8_t>> frames;
        for (int f = 0; f < kFrames; ++f) {
            s.before(f);
            d.mainLoop(1.0f / 30);
            if (f == kResizeFrame - (surfaceAhead ? 1 : 0)) {
                chain.make(kW2, kH2);
            }
            if (f == kResizeFrame) {
                d.setWindowSize({kW2, kH2}, {kW2, kH2});
            }
            d.drawScene();
            d.drawScene(); // nothing changed: presents nothing
            frames.push_back(chain.shown());
        }
        partialFrames = static_cast<GlesRenderer*>(d.renderer())->partialFrames();
        d.reset();
        d.setRenderer(nullptr);
        return frames;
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

struct ChainCase {
    const char* name;
    size_t buffers;
    bool preserved;
    bool surfaceAhead;
    bool buildsOnIt; // some frames redraw only their damage
};

class WindowBufferFrames : public DamageFrames, public ::testing::WithParamInterface<ChainCase> {};

// A window whose back buffer outlives a swap: every frame the window shows is the frame
// drawn whole, whatever the buffer's age, through a resize, and when the buffers take the
// new size before the engine does (that frame, drawn stretched, is not compared).
TEST_P(WindowBufferFrames, ShowsEveryFrameAsDrawnWhole)
{
    const ChainCase& c = GetParam();
    const auto full = runWholeWithResize();
    SwapChain chain(c.buffers, c.preserved);
    const auto shown = runOnSwapChain(chain, c.surfaceAhead);
    ASSERT_EQ(shown.size(), full.size());
    for (size_t f = 0; f < full.size(); ++f) {
        if (c.surfaceAhead && f + 1 == size_t(kResizeFrame)) {
            continue;
        }
        ASSERT_EQ(shown[f].size(), full[f].size()) << "frame " << f;
        size_t differ = 0;
        for (size_t i = 0; i < full[f].size(); ++i) {
            differ += shown[f][i] != full[f][i];
        }
        EXPECT_EQ(differ, 0u) << "frame " << f;
    }
    if (c.buildsOnIt) {
        EXPECT_GT(partialFrames, unsigned(kFrames / 2));
    } else {
        EXPECT_EQ(partialFrames, 0u);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(
    Chains, WindowBufferFrames,
    ::testing::Values(ChainCase{"Preserved", 1, true, false, true},
                      ChainCase{"PreservedSurfaceAhead", 1, true, true, true},
                      ChainCase{"TwoBuffers", 2, false, false, true},
                      ChainCase{"ThreeBuffersSurfaceAhead", 3, false, true, true},
                      // Older than the presents the renderer keeps: drawn whole.
                      ChainCase{"SixBuffers", 6, false, false, false}),
    [](const ::testing::TestParamInfo<ChainCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace pilo::test
