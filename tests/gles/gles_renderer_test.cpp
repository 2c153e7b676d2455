// The GL ES renderer's own behaviour on a real context: read-back, texture life,
// context loss and every fault it must survive with one log line.
#include "engine/backend/gles/gles_shaders.h"
#include "engine/texture.h"
#include "gles/gles_fixture.h"
#include "sdl/pixels.h"

#include <GLES2/gl2.h>

namespace pilo::test {
namespace {

// Adds a renderer that draws to its own frame target. It is made after the base SetUp, which
// creates the context, and freed before the base TearDown, which destroys it.
class GlesRendererTest : public GlesFixture {
protected:
    void SetUp() override
    {
        GlesFixture::SetUp();
        renderer = ownTarget();
        ASSERT_TRUE(renderer);
    }
    void TearDown() override
    {
        renderer.reset();
        GlesFixture::TearDown();
    }
    std::vector<uint8_t> frame(GlesRenderer& r, const std::function<void()>& draw)
    {
        // Each frame starts as opaque black, so an untouched pixel reads {0, 0, 0, 255}.
        r.beginFrame(kSize, kSize, {0, 0, 0, 255});
        draw();
        r.endFrame();
        int w = 0, h = 0;
        auto px = r.readFramePixels(w, h);
        EXPECT_EQ(w, kSize);
        EXPECT_EQ(h, kSize);
        // Keeps pixelAt inside the buffer even when the size checks above have failed.
        px.resize(size_t(kSize) * kSize * 4);
        return px;
    }
    void drawRect(GlesRenderer& r, const Texture* t, float x0, float y0, float x1, float y1)
    {
        const Quad q = rectQuad(x0, y0, x1, y1);
        r.drawQuads(t, &q, 1);
    }
    std::unique_ptr<GlesRenderer> renderer;
};

TEST_F(GlesRendererTest, OffscreenReadsBackTopRowFirstAndTheFrameGoesOn)
{
    auto red = solidTexture(4, 4, {255, 0, 0, 255}, true);
    std::vector<uint8_t> inner, outer;
    const auto px = frame(*renderer, [&] {
        drawRect(*renderer, nullptr, 0, 0, 8, 8); // white, top left of the frame
        renderer->beginOffscreen(16, 8);
        drawRect(*renderer, red.get(), 0, 0, 16, 2); // the target's top two rows
        // Opened while the first target is still active. Targets nest like a stack, so the first
        // endOffscreen returns this 4 x 4 one and the second the 16 x 8 one.
        renderer->beginOffscreen(4, 4);
        drawRect(*renderer, nullptr, 0, 0, 4, 4);
        inner = renderer->endOffscreen();
        outer = renderer->endOffscreen();
        drawRect(*renderer, red.get(), 32, 32, 40, 40);
    });
    ASSERT_EQ(outer.size(), size_t(16 * 8 * 4));
    EXPECT_TRUE(near(pixelAt(outer, 16, 5, 0), {255, 0, 0, 255}));
    // Red covers rows 0 and 1 only. Read bottom row first, it would turn up in rows 6 and 7, and
    // both this check and the one on row 7 would fail.
    EXPECT_TRUE(near(pixelAt(outer, 5, 1, 1), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(outer, 5, 7, 7), {0, 0, 0, 0})); // cleared transparent
    ASSERT_EQ(inner.size(), size_t(4 * 4 * 4));
    EXPECT_TRUE(near(pixelAt(inner, 4, 3, 3), {255, 255, 255, 255}));
    // Neither target touched the frame, which goes on at its own size.
    EXPECT_TRUE(near(pixelAt(px, kSize, 2, 2), {255, 255, 255, 255}));
    // Inside the 16 x 2 red rectangle but outside the 8 x 8 white one, so red here would mean that
    // the offscreen drawing had reached the frame.
    EXPECT_TRUE(near(pixelAt(px, kSize, 12, 1), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(px, kSize, 35, 35), {255, 0, 0, 255}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(GlesRendererTest, SteadyFramesUploadNothingAndChangedPixelsAreUploadedAgain)
{
    auto tex = solidTexture(8, 8, {0, 0, 255, 255}, true);
    for (int i = 0; i < 3; ++i) {
        frame(*renderer, [&] { drawRect(*renderer, tex.get(), 0, 0, 8, 8); });
    }
    // One upload for three frames: the texture is kept between them. Replacing its pixels is what
    // brings the second.
    EXPECT_EQ(renderer->textureUploads(), 1u);
    tex->replacePixels(std::vector<uint8_t>(8 * 8 * 4, 255));
    const auto px = frame(*renderer, [&] { drawRect(*renderer, tex.get(), 0, 0, 8, 8); });
    EXPECT_EQ(renderer->textureUploads(), 2u);
    EXPECT_TRUE(near(pixelAt(px, kSize, 4, 4), {255, 255, 255, 255}));
}

TEST_F(GlesRendererTest, ForgottenTextureIsDroppedAndRemadeOnUse)
{
    auto tex = solidTexture(8, 8, {0, 255, 0, 255}, true);
    frame(*renderer, [&] { drawRect(*renderer, tex.get(), 0, 0, 8, 8); });
    EXPECT_EQ(renderer->cachedTextureCount(), 1u);
    // Only the renderer's copy goes; the texture itself lives on, so the next draw uploads it a
    // second time.
    renderer->forgetTexture(tex->id());
    EXPECT_EQ(renderer->cachedTextureCount(), 0u);
    const auto px = frame(*renderer, [&] { drawRect(*renderer, tex.get(), 0, 0, 8, 8); });
    EXPECT_TRUE(near(pixelAt(px, kSize, 4, 4), {0, 255, 0, 255}));
    EXPECT_EQ(renderer->textureUploads(), 2u);
}

TEST_F(GlesRendererTest, TextureOverTheSizeLimitDrawsAsNothing)
{
    GLint max = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    // One texel too wide but a single row high, which breaks the limit with little memory.
    auto huge = solidTexture(int(max) + 1, 1, {255, 0, 0, 255}, true);
    auto fine = solidTexture(4, 4, {0, 255, 0, 255}, true);
    const auto px = frame(*renderer, [&] {
        drawRect(*renderer, huge.get(), 0, 0, 32, 32);
        drawRect(*renderer, fine.get(), 40, 40, 48, 48);
    });
    // The clear colour shows where the huge texture should have been, and the next draw in the
    // same frame still works.
    EXPECT_TRUE(near(pixelAt(px, kSize, 10, 10), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(px, kSize, 44, 44), {0, 255, 0, 255}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(logged("over this GPU's limit"));
    frame(*renderer, [&] { drawRect(*renderer, huge.get(), 0, 0, 32, 32); });
    EXPECT_EQ(errors.size(), 1u) << "logged once per version";
}

TEST_F(GlesRendererTest, OffscreenTargetThatCannotBeMadeGivesNoPixelsAndKeepsTheFrame)
{
    GLint max = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    // Starts with a byte in it, so an empty result can only come from endOffscreen.
    std::vector<uint8_t> got = {1};
    const auto px = frame(*renderer, [&] {
        renderer->beginOffscreen(int(max) * 2, 4);
        drawRect(*renderer, nullptr, 0, 0, 16, 16);
        // A begin that failed still needs its end, and that end returns no pixels.
        got = renderer->endOffscreen();
    });
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(logged(std::to_string(max * 2) + "x4 drawing target"));
    EXPECT_EQ(errors.size(), 1u);
    // The failed target left the drawing on the frame.
    EXPECT_TRUE(near(pixelAt(px, kSize, 8, 8), {255, 255, 255, 255}));
}

TEST_F(GlesRendererTest, ShaderThatDoesNotCompileOrLinkIsOneLogLine)
{
    EXPECT_EQ(
        gles::buildProgram("broken", "void main() { nonsense; }", gles::kColourFragmentShader), 0u);
    EXPECT_TRUE(logged("broken: vertex shader does not compile"));
    // Compiles, but the fragment stage reads a varying the vertex stage never writes.
    const char* fragment = "precision mediump float; varying vec4 v_missing;"
                           "void main() { gl_FragColor = v_missing; }";
    // Clears the compile error, so the count below is for linking alone.
    errors.clear();
    EXPECT_EQ(gles::buildProgram("unlinked", gles::kColourVertexShader, fragment), 0u);
    EXPECT_TRUE(logged("unlinked: program does not link"));
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(GlesRendererTest, NoCurrentContextMeansNoRendererAndOneLogLine)
{
    EglOffscreenContext::releaseCurrent();
    EXPECT_FALSE(ownTarget());
    EXPECT_TRUE(logged("no current GL ES context"));
    EXPECT_EQ(errors.size(), 1u);
    // The fixture's renderer was made in this context, so it must be current again when TearDown
    // frees it.
    ASSERT_TRUE(context->makeCurrent());
}

#ifndef NDEBUG
TEST_F(GlesRendererTest, GlErrorsAreLoggedAtTheEndOfTheFrame)
{
    // The number is no capability glEnable accepts, so GL raises GL_INVALID_ENUM, which is 0x0500.
    // The test is built only without NDEBUG.
    frame(*renderer, [] { glEnable(0x1234); });
    EXPECT_TRUE(logged("GL error 0x0500 during the frame"));
}
#endif

TEST_F(GlesRendererTest, NewContextNeverTouchesTheOldContextsNames)
{
    auto tex = solidTexture(8, 8, {255, 128, 0, 255}, true);
    frame(*renderer, [&] { drawRect(*renderer, tex.get(), 0, 0, 8, 8); });

    // The host's context is gone and a new one is current: its names start over, so
    // the old renderer's numbers now mean the new renderer's objects.
    auto second = EglOffscreenContext::create(kSize, kSize);
    ASSERT_TRUE(second);
    auto fresh = ownTarget();
    ASSERT_TRUE(fresh);
    const auto before = frame(*fresh, [&] { drawRect(*fresh, tex.get(), 0, 0, 8, 8); });
    // Must come before the reset. The second context is current now, so GL deletes made by the old
    // renderer's destructor would hit the new renderer's objects of the same numbers.
    renderer->abandonContext();
    renderer.reset();
    const auto after = frame(*fresh, [&] { drawRect(*fresh, tex.get(), 0, 0, 8, 8); });
    EXPECT_TRUE(near(pixelAt(before, kSize, 4, 4), {255, 128, 0, 255}));
    EXPECT_EQ(after, before);
    // Still the first upload, so the second frame used the texture already held and did not make
    // it again.
    EXPECT_EQ(fresh->textureUploads(), 1u);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The renderer goes before its context, and then the fixture's own context is made current for
    // TearDown.
    fresh.reset();
    second.reset();
    ASSERT_TRUE(context->makeCurrent());
}

// Blending off for an opaque run gives the pixels blending would, and the next
// translucent run blends again.
TEST_F(GlesRendererTest, OpaqueRunsDrawAsBlendedOnesAndLeaveBlendingOn)
{
    auto tex = solidTexture(2, 2, {200, 100, 50, 255}, true);
    ASSERT_TRUE(tex->isOpaque());
    const Quad opaque = rectQuad(0, 0, 16, 16);
    Quad faded = rectQuad(16, 0, 32, 16);
    for (Vertex& v : faded.v) {
        // Half alpha on the vertices makes this quad translucent although its texture is opaque.
        v.color = {255, 255, 255, 128};
    }
    const auto px = frame(*renderer, [&] {
        drawRect(*renderer, nullptr, 0, 0, kSize, kSize); // white under everything
        renderer->drawOpaqueQuads(tex.get(), &opaque, 1);
        renderer->drawQuads(tex.get(), &faded, 1);
    });
    EXPECT_TRUE(near(pixelAt(px, kSize, 8, 8), {200, 100, 50, 255})) << pixelAt(px, kSize, 8, 8);
    // The quad's alpha is 128, so red is 200 * 128 / 255 + 255 * 127 / 255 = 100.4 + 127, about
    // 227; green and blue come to 177 and 152 the same way. Without blending the white below would
    // not show through.
    EXPECT_TRUE(near(pixelAt(px, kSize, 24, 8), {227, 177, 152, 255})) << pixelAt(px, kSize, 24, 8);
    EXPECT_TRUE(errors.empty());
}

// The engine drops a texture's CPU copy once this backend holds it; after a context
// loss the new context's upload reads it back from its source.
TEST_F(GlesRendererTest, DroppedCopyIsReadFromItsSourceForANewContext)
{
    EXPECT_TRUE(renderer->keepsTextureCopies());
    auto tex = solidTexture(8, 8, {0, 128, 255, 255}, true);
    // Copied now, because the texture's own pixels are released further down.
    const std::vector<uint8_t> original = tex->pixels();
    int reads = 0;
    tex->setPixelSource([&] {
        ++reads;
        return original;
    });
    // Uploads the texture first, so the renderer holds it before the CPU copy is dropped.
    frame(*renderer, [&] { drawRect(*renderer, tex.get(), 0, 0, 8, 8); });
    tex->releasePixels();
    ASSERT_FALSE(tex->hasPixels());

    auto second = EglOffscreenContext::create(kSize, kSize);
    ASSERT_TRUE(second);
    // The assignment below creates the new renderer and then destroys the old one while the second
    // context is current, so the old one must have given up its GL names by then.
    renderer->abandonContext();
    renderer = ownTarget();
    ASSERT_TRUE(renderer);
    const auto px = frame(*renderer, [&] { drawRect(*renderer, tex.get(), 0, 0, 8, 8); });
    // The first upload used the pixels still in memory; only the one for the new context had to
    // ask the source.
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(near(pixelAt(px, kSize, 4, 4), {0, 128, 255, 255})) << pixelAt(px, kSize, 4, 4);
    renderer.reset();
    second.reset();
    ASSERT_TRUE(context->makeCurrent());
}

// A retained picture asked for while the context is gone (a page's WebGL context taken
// away) gets no pixels and no error: the host has said the context went, and a new one
// draws it again. A target of no size on a live context is still an error.
TEST_F(GlesRendererTest, OffScreenDrawingWithoutAContextIsQuietlyEmpty)
{
    renderer->beginOffscreen(0, 4);
    EXPECT_TRUE(renderer->endOffscreen().empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find("cannot draw off-screen at 0x4"), std::string::npos);
    errors.clear();

    renderer->abandonContext();
    renderer->beginOffscreen(20, 20);
    drawRect(*renderer, nullptr, 0, 0, 20, 20);
    EXPECT_TRUE(renderer->endOffscreen().empty());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
} // namespace pilo::test
