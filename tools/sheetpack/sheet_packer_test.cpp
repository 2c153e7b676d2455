/*
 * Tests the packer at three levels: the layout in memory, the written files, and the command line
 * tool. Frames are filled with seeded noise, so a misplaced or wrongly blended pixel shows up as a
 * mismatch. The file tests load the result through the engine's own frame and texture caches,
 * which are shared singletons and are therefore emptied around each check.
 */
#include "engine/resources/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "sheet_packer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

namespace pilo::sheetpack {
namespace {

namespace fs = std::filesystem;

// The same seed gives the same pixels on every run. Alpha is random too, so the premultiplication
// is exercised over many values.
DecodedImage noise(int w, int h, unsigned seed)
{
    std::mt19937 random(seed);
    DecodedImage img{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
    for (auto& b : img.rgba) {
        b = uint8_t(random());
    }
    return img;
}

// Repeats the rounding used by packFrames, so the comparison can be exact instead of within a
// tolerance.
uint8_t premultiplied(uint8_t c, uint8_t a)
{
    return uint8_t((c * a + 127) / 255);
}

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "pilo-pack-XXXXXX").string();
        // mkdtemp replaces the X characters in place, which is why it needs a writable string and
        // not a constant.
        path = ::mkdtemp(pattern.data());
    }
    // Runs on early returns from a failed ASSERT as well, so the folder goes away with the test.
    ~TempFolder() { fs::remove_all(path); }
    std::string path;
};

// Every frame must read back from the written sheet with its own pixels.
void expectSheetHolds(const std::string& plist, const std::vector<FrameImage>& frames)
{
    // Frames left from an earlier sheet would upset the count below or answer for a name this
    // sheet lacks.
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAll();
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(plist));
    EXPECT_EQ(SpriteFrameCache::instance().count(), frames.size());
    for (const auto& f : frames) {
        SpriteFrame* sf = SpriteFrameCache::instance().spriteFrameByName(f.name);
        ASSERT_NE(sf, nullptr) << f.name;
        EXPECT_FALSE(sf->isRotated());
        EXPECT_EQ(sf->rect().size, Size(float(f.image.width), float(f.image.height)));
        EXPECT_EQ(sf->originalSize(), sf->rect().size);
        const Texture* t = sf->texture();
        ASSERT_TRUE(t->hasPremultipliedAlpha());
        const int ox = int(sf->rect().origin.x);
        const int oy = int(sf->rect().origin.y);
        for (int y = 0; y < f.image.height; ++y) {
            for (int x = 0; x < f.image.width; ++x) {
                const uint8_t* src = &f.image.rgba[size_t(y * f.image.width + x) * 4];
                // Rows are stepped by the texture's width, not the frame's, starting from the
                // origin the list gave.
                const uint8_t* dst = &t->pixels()[size_t((oy + y) * t->pixelsWide() + ox + x) * 4];
                ASSERT_EQ(dst[3], src[3]) << f.name << " at " << x << "," << y;
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(dst[c], premultiplied(src[c], src[3])) << f.name;
                }
            }
        }
    }
    // A failed ASSERT above returns before this point, so the clearing at the start is still
    // needed.
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAll();
}

TEST(SheetPacker, FramesDoNotOverlapAndKeepTwoPixelsApart)
{
    std::vector<FrameImage> frames;
    for (int i = 0; i < 30; ++i) {
        std::string name = "f";
        name += std::to_string(i);
        name += ".png";
        // Widths run from 5 to 41 in steps of 6 and heights from 4 to 40 in steps of 9. The cycles
        // of 7 and 5 only coincide after 35 frames, so all 30 sizes differ.
        frames.push_back({name, noise(5 + i % 7 * 6, 4 + i % 5 * 9, unsigned(i))});
    }
    auto sheet = packFrames(frames);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->frames.size(), frames.size());
    int64_t used = 0;
    for (size_t i = 0; i < sheet->frames.size(); ++i) {
        const auto& a = sheet->frames[i];
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.width, sheet->width);
        EXPECT_LE(a.y + a.height, sheet->height);
        used += int64_t(a.width) * a.height;
        for (size_t j = i + 1; j < sheet->frames.size(); ++j) {
            const auto& b = sheet->frames[j];
            // A gap along one axis is enough. A frame at x 0 with width 5 needs its neighbour on
            // the same shelf to start at 7 or later.
            const bool apart = a.x + a.width + 2 <= b.x || b.x + b.width + 2 <= a.x ||
                               a.y + a.height + 2 <= b.y || b.y + b.height + 2 <= a.y;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
    }
    // Shelves waste some room, but not most of it.
    EXPECT_LT(int64_t(sheet->width) * sheet->height, used * 2);
}

TEST(SheetPacker, WrittenSheetLoadsWithEveryFrame)
{
    TempFolder dir;
    // The two equal boxes are ordered by name alone. Sorted, the tall frame and both boxes share a
    // shelf 50 high and the wide one goes below at y 52, making 70x55 = 3850 pixels; a single
    // shelf would take 116x50 = 5800.
    std::vector<FrameImage> frames = {{"game_box_01-hd.png", noise(19, 19, 1)},
                                      {"game_box_02-hd.png", noise(19, 19, 2)},
                                      {"wide.png", noise(70, 3, 3)},
                                      {"tall.png", noise(2, 50, 4)}};
    auto sheet = packFrames(frames);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(writeSheet(dir.path + "/boxes-hd", *sheet));
    // The temporary name must be gone, since a successful write renames it to the final one.
    EXPECT_FALSE(fs::exists(dir.path + "/boxes-hd.plist.part"));
    auto meta = FileUtils::instance().dictionaryWithContentsOfFile(dir.path + "/boxes-hd.plist");
    ASSERT_TRUE(meta);
    const PlistValue* m = meta->find("metadata");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->find("format")->asInt(), 2);
    EXPECT_EQ(m->find("textureFileName")->asString(), "boxes-hd.pvr.ccz");
    EXPECT_EQ(sizeFromString(m->find("size")->asString()),
              Size(float(sheet->width), float(sheet->height)));
    expectSheetHolds(dir.path + "/boxes-hd.plist", frames);
}

TEST(SheetPacker, RefusesDuplicateNamesAndEmptyInput)
{
    EXPECT_FALSE(packFrames({}));
    // The two frames differ in size and pixels, so the shared name alone causes the refusal.
    EXPECT_FALSE(packFrames({{"a.png", noise(2, 2, 1)}, {"a.png", noise(3, 3, 2)}}));
    // Refused by the pixel count check, with 0 bytes against the 36000 its size calls for, before
    // any layout is tried.
    EXPECT_FALSE(packFrames({{"huge.png", DecodedImage{9000, 1, {}}}}));
}

TEST(SheetPacker, CommandPacksPngFilesNamedByTheirBaseName)
{
    const char* tool = std::getenv("PILO_SHEETPACK");
    if (!tool) {
        GTEST_SKIP() << "PILO_SHEETPACK names the built command under ctest";
    }
    TempFolder dir;
    fs::create_directories(dir.path + "/frames");
    fs::create_directories(dir.path + "/assets");
    std::vector<FrameImage> frames = {{"combo_01-hd.png", noise(12, 9, 5)},
                                      {"combo_02-hd.png", noise(7, 14, 6)}};
    // The output base comes first, without an extension, followed by the pictures to pack.
    std::string command = std::string(tool) + " " + dir.path + "/assets/combo_all-hd";
    for (const auto& f : frames) {
        // The tool gets full paths, while the check afterwards looks frames up by bare file name.
        const std::string path = dir.path + "/frames/" + f.name;
        ASSERT_TRUE(savePng(path, f.image.rgba.data(), f.image.width, f.image.height));
        command += " " + path;
    }
    // Only standard output is dropped, so error messages from a failing run stay visible in the
    // test log.
    ASSERT_EQ(std::system((command + " > /dev/null").c_str()), 0) << command;
    EXPECT_TRUE(fs::exists(dir.path + "/assets/combo_all-hd.pvr.ccz"));
    expectSheetHolds(dir.path + "/assets/combo_all-hd.plist", frames);

    // A frame that is not a picture fails the run and leaves no sheet behind.
    std::ofstream(dir.path + "/frames/bad.png") << "nope";
    EXPECT_NE(std::system((std::string(tool) + " " + dir.path + "/assets/bad " + dir.path +
                           "/frames/bad.png 2> /dev/null")
                              .c_str()),
              0);
    EXPECT_FALSE(fs::exists(dir.path + "/assets/bad.plist"));
}

} // namespace
} // namespace pilo::sheetpack
