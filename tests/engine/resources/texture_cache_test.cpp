/*
 * Checks how the texture cache loads, finds and drops images. Pictures are written to a scratch
 * folder that serves as the asset root, loaded through the shared cache, and compared by pointer
 * to tell a cached entry from a second load. The cache holds references of its own, so a texture
 * counts as unused when nobody else holds one, and one held outside lives on after its entry is
 * removed.
 */
#include "engine/resources/file_utils.h"
#include "engine/resources/image.h"
#include "engine/resources/pvr_ccz.h"
#include "engine/resources/texture_cache.h"
#include "resource_test_support.h"

#include <gtest/gtest.h>

namespace pilo {
namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedRoot_ = FileUtils::instance().assetRoot();
        FileUtils::instance().setAssetRoot(dir_.path());
        TextureCache::instance().removeAll();
    }
    // The premultiplied setting belongs to the shared cache, so it is put back to false, or later
    // tests would inherit it.
    void TearDown() override
    {
        TextureCache::instance().removeAll();
        TextureCache::instance().setPvrImagesHavePremultipliedAlpha(false);
        FileUtils::instance().setAssetRoot(savedRoot_);
    }

    void writePng(const std::string& name, int w, int h, uint8_t alpha)
    {
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 200);
        // Alpha is the fourth byte of each pixel, so the loop starts at 3 and steps by 4; the
        // colour bytes stay at 200.
        for (size_t i = 3; i < px.size(); i += 4) {
            px[i] = alpha;
        }
        test::writeBytes(dir_.file(name), encodePng(px.data(), w, h));
    }

    test::TempDir dir_;
    std::string savedRoot_;
};

TEST_F(TextureCacheTest, LoadsOnceAndFindsTheEntryByNameOrFullPath)
{
    writePng("button.png", 6, 3, 128);
    Texture* t = TextureCache::instance().addImage("button.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixelsWide(), 6);
    EXPECT_EQ(t->pixelsHigh(), 3);
    EXPECT_FALSE(t->hasPremultipliedAlpha());
    EXPECT_EQ(t->pixels()[3], 128);
    EXPECT_EQ(TextureCache::instance().addImage("button.png"), t);
    // The full path leads to the same entry as the short name, so the picture is not loaded twice.
    EXPECT_EQ(TextureCache::instance().addImage(dir_.file("button.png")), t);
    EXPECT_EQ(TextureCache::instance().textureForKey("button.png"), t);
    EXPECT_EQ(TextureCache::instance().count(), 1u);
}

TEST_F(TextureCacheTest, CompressedTexturesCarryTheirPremultipliedFlag)
{
    const std::vector<uint8_t> px(4 * 4 * 4, 9);
    // The two files hold the same pixels and differ just in the flag, so the result must come from
    // the file's header.
    test::writeBytes(dir_.file("straight.pvr.ccz"), writePvrCcz(4, 4, px, false));
    test::writeBytes(dir_.file("premul.pvr.ccz"), writePvrCcz(4, 4, px, true));
    Texture* straight = TextureCache::instance().addImage("straight.pvr.ccz");
    Texture* premul = TextureCache::instance().addImage("premul.pvr.ccz");
    ASSERT_TRUE(straight && premul);
    EXPECT_FALSE(straight->hasPremultipliedAlpha());
    EXPECT_TRUE(premul->hasPremultipliedAlpha());
    EXPECT_EQ(premul->pixels(), px);

    // The cache is emptied so that the next request loads the file under the new setting instead
    // of returning the texture already made. The setting then overrides the file's own flag.
    TextureCache::instance().removeAll();
    TextureCache::instance().setPvrImagesHavePremultipliedAlpha(true);
    EXPECT_TRUE(TextureCache::instance().addImage("straight.pvr.ccz")->hasPremultipliedAlpha());
}

TEST_F(TextureCacheTest, BadFilesGiveNullAndALogLineNamingTheFile)
{
    test::writeText(dir_.file("notes.png"), "not a picture");
    // The signature is right but the data stops after six bytes, so the reader gets past the name
    // and the first check before it fails.
    test::writeBytes(dir_.file("bad.pvr.ccz"), {'C', 'C', 'Z', '!', 0, 9});
    for (const char* name : {"missing.png", "notes.png", "bad.pvr.ccz"}) {
        test::LogCapture log;
        EXPECT_EQ(TextureCache::instance().addImage(name), nullptr) << name;
        EXPECT_TRUE(log.hasError({dir_.file(name), "not loaded"})) << log.dump();
    }
    EXPECT_EQ(TextureCache::instance().count(), 0u);
}

TEST_F(TextureCacheTest, RemovingUnusedKeepsTexturesInUse)
{
    writePng("a.png", 2, 2, 255);
    writePng("b.png", 2, 2, 255);
    // This reference marks the texture as used; the two added below are not held by the test.
    Ref<Texture> held = TextureCache::instance().addImage("a.png");
    TextureCache::instance().addImage("b.png");
    // A texture made from pixels, with no file behind it, follows the same clean-up rule as loaded
    // ones.
    TextureCache::instance().addTexture("made", Texture::create(1, 1, {1, 2, 3, 4}, false));
    EXPECT_EQ(TextureCache::instance().count(), 3u);
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::instance().count(), 1u);
    EXPECT_EQ(TextureCache::instance().textureForKey("a.png"), held.get());
    // Removing the entry gives up the cache's reference and nothing more, which leaves the test's
    // as the last one.
    TextureCache::instance().removeTextureForKey("a.png");
    EXPECT_EQ(TextureCache::instance().count(), 0u);
    EXPECT_EQ(held->referenceCount(), 1);
}

} // namespace
} // namespace pilo
