/*
 * Tests when a texture may drop its pixels from main memory and how it gets them back. The fixture
 * writes a picture, puts it in a scene and runs one step, so the tests begin after a first draw by
 * a backend that keeps its own copies. From there they read, redraw or reload, and follow byteSize
 * for what is in memory and version for whether a new upload is due. The outcome depends on the
 * backend, on whether a file stands behind the texture, and on whether the read happens during
 * drawing.
 */
#include "engine/backend/null/null_renderer.h"
#include "engine/director.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/image.h"
#include "engine/resources/texture_cache.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "harness/engine_harness.h"
#include "resource_test_support.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace pilo {
namespace {

// Reads every texture it draws, as a backend uploading afresh after a lost context does.
class ReuploadingRenderer : public NullRenderer {
public:
    // Reads the pixels in the middle of a draw, before passing the call on. Quads may come without
    // a texture, hence the null check.
    void drawQuads(const Texture* t, const Quad* q, size_t n) override
    {
        if (t) {
            read.push_back(t->pixels()[0]);
        }
        NullRenderer::drawQuads(t, q, n);
    }
    std::vector<uint8_t> read;
};

// A picture on screen, drawn by a backend that keeps its own copy of each texture.
class TexturePixels : public ::testing::Test {
protected:
    TexturePixels()
    {
        savedRoot_ = FileUtils::instance().assetRoot();
        FileUtils::instance().setAssetRoot(dir_.path());
        TextureCache::instance().removeAll();
        writePng("picture.png", 8, 4, 90);
        // Decoded straight from the file and not through the cache, as an independent reference
        // for restored pixels.
        original = decodeImage(test::readBytes(dir_.file("picture.png")), "x", 64)->rgba;
        // Must be set before the first step, because that draw decides whether the CPU pixels can
        // go.
        renderer().setKeepsTextureCopies(true);
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        texture = TextureCache::instance().addImage("picture.png");
        scene->addChild(Sprite::createWithTexture(texture));
        h.step();
    }
    ~TexturePixels() override
    {
        TextureCache::instance().removeAll();
        FileUtils::instance().setAssetRoot(savedRoot_);
    }

    void writePng(const std::string& name, int w, int rows, uint8_t value)
    {
        std::vector<uint8_t> px(size_t(w) * size_t(rows) * 4, value);
        test::writeBytes(dir_.file(name), encodePng(px.data(), w, rows));
    }
    NullRenderer& renderer() { return h.renderer(); }
    // Requests the redraw first, so that the step draws although nothing in the scene has changed.
    void redraw()
    {
        Director::instance().requestRedraw();
        h.step();
    }

    // Declared first and so destroyed last: the scene and texture references below are released
    // while the harness still exists.
    testing::EngineHarness h;
    test::TempDir dir_;
    std::string savedRoot_;
    std::vector<uint8_t> original;
    Ref<Scene> scene;
    Ref<Texture> texture;
};

TEST_F(TexturePixels, TheCpuCopyGoesOnceDrawnAndComesBackFromTheFileWhenRead)
{
    EXPECT_EQ(texture->byteSize(), 0u);
    // The version is noted before the read, to show that restoring the same pixels does not raise
    // it.
    const uint32_t version = texture->version();
    EXPECT_EQ(texture->pixels(), original);
    EXPECT_EQ(texture->version(), version) << "the same pixels: nothing to upload again";
    // Read outside drawing (a touch test): kept for the next touch.
    redraw();
    EXPECT_EQ(texture->byteSize(), original.size());
}

TEST_F(TexturePixels, ABackendReadingWhileItDrawsDoesNotMakeThePixelsStay)
{
    auto reuploading = std::make_unique<ReuploadingRenderer>();
    // Ownership moves to the director below, so a plain pointer is kept for the checks.
    ReuploadingRenderer* r = reuploading.get();
    r->setKeepsTextureCopies(true);
    Director::instance().setRenderer(std::move(reuploading));
    redraw();
    ASSERT_EQ(r->read.size(), 1u);
    EXPECT_EQ(r->read[0], original[0]);
    // The read brought the pixels back, but because it came from the draw itself they are dropped
    // again afterwards.
    EXPECT_EQ(texture->byteSize(), 0u);
}

TEST_F(TexturePixels, KeptWhereNothingCouldGiveThemBack)
{
    // 2 x 2 pixels of four bytes make the 16 bytes that must still be there after the draw.
    Ref<Texture> made = Texture::create(2, 2, std::vector<uint8_t>(16, 9), false);
    scene->addChild(Sprite::createWithTexture(made));
    h.step();
    EXPECT_EQ(made->byteSize(), 16u) << "made from pixels, with no file behind it";

    // A backend without copies of its own draws from the CPU pixels every time.
    renderer().setKeepsTextureCopies(false);
    texture->pixels();
    texture->releasePixels(); // kept: read outside drawing
    // Emptying the cache makes the next request build a new texture; the old one, still held by
    // the fixture, has been through a draw under the other setting.
    TextureCache::instance().removeAll();
    scene->removeAllChildren();
    Texture* again = TextureCache::instance().addImage("picture.png");
    scene->addChild(Sprite::createWithTexture(again));
    h.step();
    EXPECT_EQ(again->byteSize(), original.size());
}

TEST_F(TexturePixels, ReloadReadsTheFileAgainForANewUpload)
{
    // The same size with another value: the reload accepts the file, and the 30 read below can
    // only be the new content.
    writePng("picture.png", 8, 4, 30);
    const uint32_t version = texture->version();
    ASSERT_TRUE(texture->reloadPixels());
    EXPECT_GT(texture->version(), version);
    EXPECT_EQ(texture->pixels()[0], 30);
}

TEST_F(TexturePixels, AFileThatChangedSizeOrWentIsAClearErrorAndClearPixels)
{
    test::LogCapture log;
    // Now 4 x 4 instead of 8 x 4. The texture keeps its size, so a file of another size is
    // refused.
    writePng("picture.png", 4, 4, 30);
    EXPECT_FALSE(texture->reloadPixels());
    EXPECT_TRUE(log.hasError({"picture.png", "cannot be read again"})) << log.dump();

    std::filesystem::remove(dir_.file("picture.png"));
    // With the file gone the pixels cannot be restored, yet the buffer keeps its full 8 * 4 * 4 =
    // 128 bytes, so callers may index it as usual.
    const auto& px = texture->pixels();
    ASSERT_EQ(px.size(), original.size());
    EXPECT_EQ(px[3], 0) << "shown clear rather than with stale or missing memory";
}

} // namespace
} // namespace pilo
