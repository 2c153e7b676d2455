/*
 * Tests sprite sheets from file to frame. The fixture points the asset root at a scratch folder
 * and empties the two shared caches around each test. A test writes a compressed texture and a
 * plist that describes rectangles in it, loads the plist by name, then inspects the frames, the
 * texture or the logged errors. The later tests depend on references: a frame held outside the
 * cache survives a clean-up and keeps its texture alive, so frames are cleaned up before textures.
 */
#include "engine/resources/file_utils.h"
#include "engine/resources/pvr_ccz.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "resource_test_support.h"

#include <gtest/gtest.h>

namespace pilo {
namespace {

// Builds one frame dictionary in the sheet's string notation, "{{x,y},{w,h}}" for a rectangle. A
// null source size leaves the key out, which lets a test check the fallback.
PlistValue frameEntry(const std::string& rect, bool rotated = false, const char* offset = "{0,0}",
                      const char* sourceSize = nullptr)
{
    PlistValue::Dict d;
    d["frame"] = rect;
    d["offset"] = offset;
    d["rotated"] = rotated;
    if (sourceSize) {
        d["sourceSize"] = sourceSize;
    }
    return d;
}

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    // The caches and the asset root outlive a single test, so the old root is saved and leftovers
    // are dropped before anything loads.
    void SetUp() override
    {
        savedRoot_ = FileUtils::instance().assetRoot();
        FileUtils::instance().setAssetRoot(dir_.path());
        SpriteFrameCache::instance().removeAll();
        TextureCache::instance().removeAll();
    }
    // Frames go before textures because they hold references to them. The root is restored last,
    // before the scratch folder is removed along with the fixture.
    void TearDown() override
    {
        SpriteFrameCache::instance().removeAll();
        TextureCache::instance().removeAll();
        FileUtils::instance().setAssetRoot(savedRoot_);
    }

    // A w x h texture whose every pixel tells its own position.
    std::vector<uint8_t> writeTexture(const std::string& name, int w, int h)
    {
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Four bytes per pixel, row by row: in a texture 40 wide, pixel (2, 1) starts at
                // (1 * 40 + 2) * 4 = 168. Swapped axes or a wrong row length would therefore
                // change the bytes.
                uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
                p[0] = uint8_t(x);
                p[1] = uint8_t(y);
                p[2] = uint8_t(x ^ y);
                p[3] = uint8_t(255 - x);
            }
        }
        // The final argument marks the file as premultiplied, which the round-trip test reads back
        // from the texture.
        test::writeBytes(dir_.file(name), writePvrCcz(w, h, px, true));
        return px;
    }

    // A null texture leaves out the whole metadata dictionary, so the loader has to work out the
    // texture name from the sheet's own.
    void writeSheet(const std::string& name, PlistValue::Dict frames, const char* texture)
    {
        PlistValue::Dict root;
        root["frames"] = std::move(frames);
        if (texture) {
            PlistValue::Dict meta;
            meta["format"] = 2;
            meta["textureFileName"] = texture;
            root["metadata"] = std::move(meta);
        }
        test::writeText(dir_.file(name), writePlistXml(root));
    }

    SpriteFrameCache& cache() { return SpriteFrameCache::instance(); }

    test::TempDir dir_;
    std::string savedRoot_;
};

TEST_F(SpriteFrameCacheTest, SheetRoundTripGivesTheWrittenFramesAndPixels)
{
    const auto px = writeTexture("boxes-hd.pvr.ccz", 40, 20);
    writeSheet("boxes-hd.plist",
               {{"game_box_01-hd.png", frameEntry("{{0,0},{19,19}}")},
                {"game_box_02-hd.png", frameEntry("{{21,0},{19,20}}")}},
               "boxes-hd.pvr.ccz");
    ASSERT_TRUE(cache().addSpriteFramesWithFile("boxes-hd.plist"));
    EXPECT_EQ(cache().count(), 2u);

    SpriteFrame* f = cache().spriteFrameByName("game_box_02-hd.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rect(), Rect(21, 0, 19, 20));
    EXPECT_FALSE(f->isRotated());
    // The entry has no source size, so the original size falls back to that of the rectangle.
    EXPECT_EQ(f->originalSize(), Size(19, 20));
    ASSERT_NE(f->texture(), nullptr);
    EXPECT_TRUE(f->texture()->hasPremultipliedAlpha());
    EXPECT_EQ(f->texture()->pixels(), px);
    // Frames of one sheet share one texture object; this compares pointers, not pixels.
    EXPECT_EQ(cache().spriteFrameByName("game_box_01-hd.png")->texture(), f->texture());
    EXPECT_EQ(cache().spriteFrameByName("game_box_03-hd.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, RotatedFrameKeepsItsRectOffsetAndSourceSize)
{
    writeTexture("t.pvr.ccz", 32, 32);
    // The rectangle gives the size before rotation. In the texture the frame covers 6 x 20 pixels,
    // reaching x = 8 and y = 23, which fits inside 32 x 32.
    writeSheet("t.plist",
               {{"turned.png", frameEntry("{{2,3},{20,6}}", true, "{1.5,-2}", "{24,10}")}},
               "t.pvr.ccz");
    ASSERT_TRUE(cache().addSpriteFramesWithFile("t.plist"));
    SpriteFrame* f = cache().spriteFrameByName("turned.png");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isRotated());
    EXPECT_EQ(f->rect(), Rect(2, 3, 20, 6));
    EXPECT_EQ(f->offset(), Vec2(1.5f, -2));
    EXPECT_EQ(f->originalSize(), Size(24, 10));
}

TEST_F(SpriteFrameCacheTest, OffsetComesFromTheColourRectWhenAbsent)
{
    writeTexture("t.pvr.ccz", 32, 32);
    PlistValue::Dict entry;
    // With no offset key, the offset is the distance between two centres. The colour rectangle's
    // is (4 + 10 / 2, 1 + 6 / 2) = (9, 4) and the source's is (10, 5). That gives x = 9 - 10 = -1
    // and, as y turns upwards, 5 - 4 = 1.
    entry["frame"] = "{{0,0},{10,6}}";
    entry["sourceColorRect"] = "{{4,1},{10,6}}";
    entry["sourceSize"] = "{20,10}";
    writeSheet("t.plist", {{"trimmed.png", entry}}, "t.pvr.ccz");
    ASSERT_TRUE(cache().addSpriteFramesWithFile("t.plist"));
    // Centre (9, 4) against (10, 5), y up.
    EXPECT_EQ(cache().spriteFrameByName("trimmed.png")->offset(), Vec2(-1, 1));
}

TEST_F(SpriteFrameCacheTest, FramesOutsideTheTextureAreSkippedWithALogLine)
{
    writeTexture("t.pvr.ccz", 16, 8);
    // The first entry fills the 16 x 8 texture exactly, so touching the edge is allowed, while the
    // second ends at 1 + 16 = 17 and is one pixel too wide.
    writeSheet("t.plist",
               {{"fits.png", frameEntry("{{0,0},{16,8}}")},
                {"wide.png", frameEntry("{{1,0},{16,8}}")},
                {"negative.png", frameEntry("{{-1,0},{4,4}}")},
                // Fits as written, but a rotated frame covers 4 x 16 pixels.
                {"turned.png", frameEntry("{{0,0},{16,4}}", true)},
                {"empty.png", frameEntry("{{0,0},{0,4}}")},
                {"garbled.png", frameEntry("{{0,0},{4}}")}},
               "t.pvr.ccz");
    test::LogCapture log;
    // Bad entries do not fail the sheet: loading still succeeds and the good frame is added.
    ASSERT_TRUE(cache().addSpriteFramesWithFile("t.plist"));
    EXPECT_EQ(cache().count(), 1u);
    EXPECT_NE(cache().spriteFrameByName("fits.png"), nullptr);
    for (const char* name : {"wide.png", "negative.png", "turned.png"}) {
        EXPECT_EQ(cache().spriteFrameByName(name), nullptr) << name;
        EXPECT_TRUE(log.hasError({dir_.file("t.plist"), name, "outside the 16x8 texture"}))
            << log.dump();
    }
    // An empty or unreadable rectangle has its own message, apart from the one for lying outside
    // the texture.
    EXPECT_TRUE(log.hasError({"empty.png", "empty rectangle"})) << log.dump();
    EXPECT_TRUE(log.hasError({"garbled.png", "no readable \"frame\""})) << log.dump();
}

TEST_F(SpriteFrameCacheTest, TextureDefaultsToTheSheetNameAndResolvesBesideTheSheet)
{
    std::filesystem::create_directories(dir_.file("sheets"));
    writeTexture("sheets/a.pvr.ccz", 8, 8);
    writeTexture("sheets/b.pvr.ccz", 8, 8);
    // Without metadata the texture name comes from the sheet: a.plist leads to a.pvr.ccz in the
    // same folder.
    writeSheet("sheets/a.plist", {{"a.png", frameEntry("{{0,0},{8,8}}")}}, nullptr);
    // The texture is named without its folder, so it must be looked up next to the sheet and not
    // in the asset root, where no such file exists.
    writeSheet("sheets/b.plist", {{"b.png", frameEntry("{{0,0},{8,8}}")}}, "b.pvr.ccz");
    EXPECT_TRUE(cache().addSpriteFramesWithFile("sheets/a.plist"));
    EXPECT_TRUE(cache().addSpriteFramesWithFile("sheets/b.plist"));
    EXPECT_NE(cache().spriteFrameByName("a.png"), nullptr);
    EXPECT_NE(cache().spriteFrameByName("b.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, SheetsThatCannotBeReadAddNothing)
{
    writeTexture("t.pvr.ccz", 8, 8);
    // The outer plist element is never closed, so this fails in parsing, before any look at the
    // frames.
    test::writeText(dir_.file("broken.plist"), "<plist><dict><key>frames</key></dict>");
    // The sheet itself is valid here; the texture it names was not written.
    writeSheet("lost.plist", {{"lost.png", frameEntry("{{0,0},{8,8}}")}}, "gone.pvr.ccz");
    test::writeText(dir_.file("noframes.plist"), "<plist><dict/></plist>");
    const struct {
        const char* sheet;
        const char* reason;
    } cases[] = {
        {"broken.plist", "not loaded"},
        {"missing.plist", "not loaded"},
        {"lost.plist", "gone.pvr.ccz is not readable"},
        {"noframes.plist", "no \"frames\" dictionary"},
    };
    for (const auto& c : cases) {
        // A new capture per case keeps an earlier error from satisfying a later check.
        test::LogCapture log;
        EXPECT_FALSE(cache().addSpriteFramesWithFile(c.sheet)) << c.sheet;
        EXPECT_TRUE(log.hasError({dir_.file(c.sheet), c.reason})) << log.dump();
    }
    EXPECT_EQ(cache().count(), 0u);
}

TEST_F(SpriteFrameCacheTest, LoadingTwiceIsANoOpAndDroppedSheetsLoadAgain)
{
    writeTexture("t.pvr.ccz", 8, 8);
    writeSheet("t.plist", {{"one.png", frameEntry("{{0,0},{4,4}}")}}, "t.pvr.ccz");
    ASSERT_TRUE(cache().addSpriteFramesWithFile("t.plist"));
    // Holding a reference keeps the first frame alive, so the pointer comparison cannot be fooled
    // by a new frame at a reused address.
    Ref<SpriteFrame> first = cache().spriteFrameByName("one.png");
    ASSERT_TRUE(cache().addSpriteFramesWithFile("t.plist"));
    EXPECT_EQ(cache().spriteFrameByName("one.png"), first.get());

    // The test's own reference has to go first, or the frame would count as used. Then frames are
    // cleaned up before textures, since a remaining frame would keep its texture in use.
    first.reset();
    cache().removeUnusedSpriteFrames();
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(cache().count(), 0u);
    EXPECT_EQ(TextureCache::instance().count(), 0u);
    // The cache must notice that the sheet's frames are gone; remembering just that it was once
    // loaded would make this call do nothing.
    ASSERT_TRUE(cache().addSpriteFramesWithFile("t.plist"));
    EXPECT_NE(cache().spriteFrameByName("one.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, FramesInUseKeepTheirTexture)
{
    writeTexture("t.pvr.ccz", 8, 8);
    writeSheet("t.plist",
               {{"one.png", frameEntry("{{0,0},{4,4}}")}, {"two.png", frameEntry("{{4,4},{4,4}}")}},
               "t.pvr.ccz");
    ASSERT_TRUE(cache().addSpriteFramesWithFile("t.plist"));
    // One frame of the two is held, so the clean-up removes the other and leaves the sheet half
    // loaded.
    Ref<SpriteFrame> held = cache().spriteFrameByName("two.png");
    cache().removeUnusedSpriteFrames();
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(cache().count(), 1u);
    // Nobody holds the texture directly; the remaining frame's reference keeps it in the cache.
    EXPECT_EQ(TextureCache::instance().count(), 1u);
    // The sheet lost a frame, so asking again brings it back.
    ASSERT_TRUE(cache().addSpriteFramesWithFile("t.plist"));
    EXPECT_NE(cache().spriteFrameByName("one.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, TheFramesOfAHeldSheetOutliveACleanUp)
{
    writeTexture("t.pvr.ccz", 8, 8);
    writeSheet("t.plist",
               {{"one.png", frameEntry("{{0,0},{4,4}}")}, {"two.png", frameEntry("{{4,4},{4,4}}")}},
               "t.pvr.ccz");
    EXPECT_TRUE(cache().framesOfSheet("t.plist").empty()); // not loaded yet
    ASSERT_TRUE(cache().addSpriteFramesWithFile("t.plist"));
    // The returned container owns references to the frames, so keeping it protects the whole sheet
    // without naming its frames.
    auto held = cache().framesOfSheet("t.plist");
    EXPECT_EQ(held.size(), 2u);
    cache().removeUnusedSpriteFrames();
    EXPECT_NE(cache().spriteFrameByName("one.png"), nullptr);
    EXPECT_NE(cache().spriteFrameByName("two.png"), nullptr);
    // Releasing the container makes the frames unused, and the same clean-up call that spared them
    // before now removes them.
    held.clear();
    cache().removeUnusedSpriteFrames();
    EXPECT_EQ(cache().count(), 0u);
    EXPECT_TRUE(cache().framesOfSheet("t.plist").empty());
}

} // namespace
} // namespace pilo
