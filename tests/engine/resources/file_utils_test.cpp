/*
 * Checks how FileUtils turns names into paths, reads files and chooses the writable folder. Tests
 * work in a temporary folder and steer the shared FileUtils instance through its asset root, its
 * writable path setting and environment variables. Because that state belongs to the whole
 * process, the fixture saves the root and the variables before a test and puts them back
 * afterwards.
 */
#include "engine/resources/file_utils.h"
#include "resource_test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace pilo {
namespace {

namespace fs = std::filesystem;

// Restores the process-wide paths and environment a test changes.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedRoot_ = FileUtils::instance().assetRoot();
        for (const char* name : {"PILO_DATA_DIR", "XDG_DATA_HOME", "HOME"}) {
            const char* v = std::getenv(name);
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // The optional keeps an unset variable apart from one set to an empty string, so that
            // TearDown can restore either.
            savedEnv_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override
    {
        FileUtils::instance().setAssetRoot(savedRoot_);
        for (const auto& [name, value] : savedEnv_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        // Comes after the environment is restored, so a default worked out from here on uses the
        // original variables.
        FileUtils::instance().setWritablePath("");
    }

    FileUtils& files() { return FileUtils::instance(); }

    test::TempDir dir_;
    std::string savedRoot_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};

TEST_F(FileUtilsTest, NamesResolveUnderTheAssetRoot)
{
    // The trailing slash must not be doubled: the expected paths below are the same as for a root
    // without it.
    files().setAssetRoot(dir_.path() + "/");
    EXPECT_EQ(files().fullPathForFilename("plist/action7.plist"), dir_.file("plist/action7.plist"));
    EXPECT_EQ(files().fullPathForFilename("/etc/hostname"), "/etc/hostname");
    // Resolving does not need the file to exist; a missing name still gets its full path, which
    // error messages can then show.
    EXPECT_EQ(files().fullPathForFilename("missing.png"), dir_.file("missing.png"));

    test::writeText(dir_.file("here.png"), "x");
    EXPECT_TRUE(files().isFileExist("here.png"));
    EXPECT_TRUE(files().isFileExist(dir_.file("here.png")));
    EXPECT_FALSE(files().isFileExist("missing.png"));
    fs::create_directories(dir_.file("folder"));
    EXPECT_FALSE(files().isFileExist("folder"));
}

TEST_F(FileUtilsTest, RelativeRootBecomesAbsolute)
{
    files().setAssetRoot("assets");
    // Neither the assets folder nor the file has to exist for this, since only the path is worked
    // out.
    const std::string full = files().fullPathForFilename("a.png");
    EXPECT_EQ(full.front(), '/');
    EXPECT_TRUE(full.ends_with("/assets/a.png"));
    // Resolving a full path again changes nothing.
    EXPECT_EQ(files().fullPathForFilename(full), full);
}

TEST_F(FileUtilsTest, FileDataAndItsFailures)
{
    files().setAssetRoot(dir_.path());
    test::writeBytes(dir_.file("data.bin"), {1, 2, 3});
    test::writeText(dir_.file("empty.bin"), "");
    fs::create_directories(dir_.file("folder"));
    {
        // A sparse file just over the limit costs no disk.
        std::ofstream big(dir_.file("big.bin"), std::ios::binary);
        // Seeking to the limit and writing one byte gives a size of kMaxFileSize + 1. The
        // enclosing block closes the stream, so the full size is on disk before the file is read.
        big.seekp(std::streamoff(FileUtils::kMaxFileSize));
        big.put('x');
    }
    EXPECT_EQ(files().getFileData("data.bin"), (std::vector<uint8_t>{1, 2, 3}));
    // An empty file is a success with no bytes, distinct from the failures below, which return no
    // value.
    EXPECT_EQ(files().getFileData("empty.bin"), std::vector<uint8_t>());
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"missing.bin", "No such file"},
        {"folder", "not a regular file"},
        {"big.bin", "more than the limit"},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so a message from an earlier case cannot satisfy this
        // one.
        test::LogCapture log;
        EXPECT_FALSE(files().getFileData(c.name)) << c.name;
        EXPECT_TRUE(log.hasError({dir_.file(c.name), c.reason})) << log.dump();
    }
}

TEST_F(FileUtilsTest, WritablePathFollowsFlagThenEnvironmentThenDefault)
{
    ::setenv("HOME", dir_.file("home").c_str(), 1);
    ::unsetenv("PILO_DATA_DIR");
    ::unsetenv("XDG_DATA_HOME");
    // An empty path means no flag is given, so the folder is chosen again from the environment as
    // it now stands.
    files().setWritablePath("");
    EXPECT_EQ(files().writablePath(), dir_.file("home/.local/share/pilo/"));
    EXPECT_TRUE(fs::is_directory(dir_.file("home/.local/share/pilo")));

    ::setenv("XDG_DATA_HOME", dir_.file("xdg").c_str(), 1);
    files().setWritablePath("");
    // The application's own subfolder is added under XDG_DATA_HOME, while PILO_DATA_DIR and the
    // flag below are used exactly as given.
    EXPECT_EQ(files().writablePath(), dir_.file("xdg/pilo/"));

    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    files().setWritablePath("");
    // A relative XDG_DATA_HOME is passed over, and the choice falls back to the folder under HOME.
    EXPECT_EQ(files().writablePath(), dir_.file("home/.local/share/pilo/"));

    ::setenv("PILO_DATA_DIR", dir_.file("env").c_str(), 1);
    files().setWritablePath("");
    EXPECT_EQ(files().writablePath(), dir_.file("env/"));
    EXPECT_TRUE(fs::is_directory(dir_.file("env")));

    // PILO_DATA_DIR is still set at this point, so this shows the flag winning over it.
    files().setWritablePath(dir_.file("flag"));
    EXPECT_EQ(files().writablePath(), dir_.file("flag/"));
    EXPECT_TRUE(fs::is_directory(dir_.file("flag")));
}

// A file kept in the writable folder is found again by its full name, as the promotion
// picture is, even though bare names resolve under the asset folder.
TEST_F(FileUtilsTest, RelativeWritableFolderIsTakenFromTheCurrentFolder)
{
    // Restores the current folder in a destructor, so it also happens when an ASSERT leaves the
    // test early. It runs before the fixture's dir_ is destroyed, so the process is no longer
    // inside that folder by then.
    struct CurrentFolderRestored {
        fs::path saved = fs::current_path();
        ~CurrentFolderRestored() { fs::current_path(saved); }
    } restored;
    fs::create_directories(dir_.file("run"));
    fs::current_path(dir_.file("run"));
    files().setAssetRoot(dir_.file("assets"));
    const struct {
        const char* how;
        const char* flag; // null: PILO_DATA_DIR
    } cases[] = {{"flag", "data"}, {"flag", "./nested/data/"}, {"environment", nullptr}};
    for (const auto& c : cases) {
        ::setenv("PILO_DATA_DIR", "env-data", 1);
        // The variable is set in all three cases; in the first two the flag has to override it.
        files().setWritablePath(c.flag ? c.flag : "");
        const std::string folder = files().writablePath();
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.front(), '/') << c.how << " " << folder;
        EXPECT_EQ(folder.back(), '/') << c.how << " " << folder;
        // Compares the folders on disk rather than their spelling, so the "./" and the trailing
        // slash in the second case do not matter. It needs the folder to exist, which
        // writablePath() has seen to.
        EXPECT_TRUE(fs::equivalent(folder, dir_.file("run/") + (c.flag ? c.flag : "env-data")))
            << c.how << " " << folder;

        test::writeText(folder + "picture.png", "x");
        EXPECT_TRUE(files().isFileExist(folder + "picture.png")) << c.how;
        EXPECT_EQ(files().getFileData(folder + "picture.png"), (std::vector<uint8_t>{'x'}));

        // Moving elsewhere later does not move the folder.
        fs::current_path(dir_.path());
        EXPECT_EQ(files().writablePath(), folder) << c.how;
        // Back to the starting folder, so the next case's relative path is taken from the same
        // place.
        fs::current_path(dir_.file("run"));
    }
}

TEST_F(FileUtilsTest, WritableFolderThatCannotBeMadeIsLoggedOnce)
{
    test::writeText(dir_.file("file"), "x");
    // "file" is a regular file, so no folder can be made beneath it.
    files().setWritablePath(dir_.file("file/sub"));
    test::LogCapture log;
    EXPECT_EQ(files().writablePath(), dir_.file("file/sub/"));
    // The path is still returned after the failure, and this second call adds no further message.
    EXPECT_EQ(files().writablePath(), dir_.file("file/sub/"));
    ASSERT_EQ(log.lines().size(), 1u) << log.dump();
    EXPECT_TRUE(log.hasError({dir_.file("file/sub/"), "cannot be created"})) << log.dump();
}

} // namespace
} // namespace pilo
