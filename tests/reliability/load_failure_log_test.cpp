// A picture or sheet that cannot be loaded is one clear line on the log: one line per
// fault, not one per layer that passes the failure on, nor one per screen that asks for
// the same unchanged file again.
#include "engine/log.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/pvr_ccz.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "engine/texture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace pilo {
namespace {

namespace fs = std::filesystem;

// Gives a test its own asset folder and collects the warnings and errors logged while it runs. The
// log sink, the asset root and both caches are shared by the whole process, so TearDown has to put
// them back before the next test.
class LoadFailureLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        // The random number keeps test processes that run side by side out of each other's folder.
        dir_ = fs::temp_directory_path() / ("pilo-loadlog-" + std::to_string(rd()));
        fs::create_directories(dir_);
        FileUtils::instance().setAssetRoot(dir_.string());
        // Lower levels are left out, so a harmless information line does not upset the counts. The
        // sink holds a pointer to this fixture and must be removed before the fixture goes away.
        setLogSink([this](LogLevel level, const std::string& tag, const std::string& text) {
            if (level == LogLevel::Error || level == LogLevel::Warning) {
                lines_.push_back(tag + ": " + text);
            }
        });
    }
    void TearDown() override
    {
        // Goes first, so that nothing logged by the clearing below reaches lines_.
        setLogSink(nullptr);
        SpriteFrameCache::instance().removeAll();
        TextureCache::instance().removeAll();
        FileUtils::instance().setAssetRoot("");
        fs::remove_all(dir_);
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // The unnamed stream closes at the end of the statement, so the file is complete when
        // write returns.
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void writeText(const std::string& name, const std::string& text)
    {
        write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::string dump() const
    {
        std::string s;
        for (const auto& l : lines_) {
            s += l + "\n";
        }
        return s;
    }

    fs::path dir_;
    std::vector<std::string> lines_;
};

TEST_F(LoadFailureLog, EachBadPictureIsOneLineHoweverOftenItIsAskedFor)
{
    writeText("notes.png", "not a picture");
    write("bad.pvr.ccz", {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 99, 1, 2, 3});
    // Three ways to fail: no file at all, a text under a picture's name, and a file that starts
    // like a CCZ container but cannot be loaded.
    for (const char* name : {"missing.png", "notes.png", "bad.pvr.ccz"}) {
        lines_.clear();
        for (int i = 0; i < 3; ++i) {
            // All three requests give null, but the second and third must add no line of their
            // own.
            EXPECT_EQ(TextureCache::instance().addImage(name), nullptr);
        }
        // Stops the test here if the count is wrong, because lines_[0] is read next.
        ASSERT_EQ(lines_.size(), 1u) << name << ":\n" << dump();
        EXPECT_NE(lines_[0].find((dir_ / name).string()), std::string::npos) << lines_[0];
        EXPECT_NE(lines_[0].find("not loaded"), std::string::npos) << lines_[0];
    }
}

TEST_F(LoadFailureLog, AFileThatChangesIsReadAgain)
{
    // This request fails because the file does not exist yet; that failure must not stand in the
    // way once it does.
    EXPECT_EQ(TextureCache::instance().addImage("later.pvr.ccz"), nullptr);
    // 2 by 2 pixels at 4 bytes each make 16 bytes, and the same 16 must come back from the
    // texture.
    const std::vector<uint8_t> px(2 * 2 * 4, 7);
    write("later.pvr.ccz", writePvrCcz(2, 2, px, true));
    Texture* t = TextureCache::instance().addImage("later.pvr.ccz");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixels(), px);
}

TEST_F(LoadFailureLog, ASheetWhoseTextureIsMissingIsOneLineNamingBoth)
{
    // The sheet itself is well formed, with one frame, a.png. Its texture is not written until
    // later in the test.
    writeText("s.plist", "<plist><dict><key>frames</key><dict><key>a.png</key><dict>"
                         "<key>frame</key><string>{{0,0},{2,2}}</string></dict></dict>"
                         "<key>metadata</key><dict><key>textureFileName</key>"
                         "<string>gone.pvr.ccz</string></dict></dict></plist>");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile("s.plist"));
    }
    // Two layers fail here, the texture and then the sheet, yet together they may log one line,
    // which has to name both files.
    ASSERT_EQ(lines_.size(), 1u) << dump();
    EXPECT_NE(lines_[0].find("s.plist not loaded"), std::string::npos) << lines_[0];
    EXPECT_NE(lines_[0].find("gone.pvr.ccz"), std::string::npos) << lines_[0];

    // Once the texture is there the sheet loads.
    write("gone.pvr.ccz", writePvrCcz(2, 2, std::vector<uint8_t>(16, 1), true));
    // The sheet file has not changed since it failed, so a remembered failure must also take
    // account of the texture it was missing.
    EXPECT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("s.plist"));
    EXPECT_NE(SpriteFrameCache::instance().spriteFrameByName("a.png"), nullptr);
}

TEST_F(LoadFailureLog, AnUnreadableSheetIsOneLine)
{
    // The plist element is never closed and the frames key has no value.
    writeText("broken.plist", "<plist><dict><key>frames</key></dict>");
    for (const char* name : {"broken.plist", "missing.plist"}) {
        lines_.clear();
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile(name));
        }
        ASSERT_EQ(lines_.size(), 1u) << name << ":\n" << dump();
        EXPECT_NE(lines_[0].find("not loaded"), std::string::npos) << lines_[0];
    }
}

} // namespace
} // namespace pilo
